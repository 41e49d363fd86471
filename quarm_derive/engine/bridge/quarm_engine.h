/* The C ABI of the derive engine: the whole boundary between the Rust
 * proc-macro crate and the C++ engine.
 *
 * One call expands one derive: the host encodes the input token stream in
 * the wire format of WIRE.md, calls quarm_engine_expand, and gets back a
 * status and a buffer. On success the buffer holds the output token stream
 * in the same wire format; on failure it holds a UTF-8 message (possibly
 * empty). Every buffer the engine returns is released with
 * quarm_engine_free, exactly once.
 *
 * No C++ exception and no abort crosses this boundary: every failure inside
 * the engine comes back as a status. */
#ifndef QUARM_ENGINE_H
#define QUARM_ENGINE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Version of this ABI and of the wire format; the host refuses to run
 * against an engine that reports a different one. */
#define QUARM_ENGINE_ABI_VERSION 1u

/* Derive kinds (the `kind` argument of quarm_engine_expand). */
#define QUARM_DERIVE_SERIALIZE 0u
#define QUARM_DERIVE_DESERIALIZE 1u

/* Statuses returned by quarm_engine_expand. */
#define QUARM_STATUS_OK 0u              /* output: the token stream */
#define QUARM_STATUS_INTERNAL_ERROR 1u  /* output: message of an internal failure */
#define QUARM_STATUS_MALFORMED_INPUT 2u /* output: what is wrong with the input buffer */
#define QUARM_STATUS_OUT_OF_MEMORY 3u   /* output: empty */
#define QUARM_STATUS_BAD_KIND 4u        /* output: message naming the kind */

/* A buffer allocated by the engine. `data` is NULL when `len` is 0. */
typedef struct quarm_buffer {
  uint8_t* data;
  size_t len;
} quarm_buffer;

/* Returns QUARM_ENGINE_ABI_VERSION of the engine that was built. */
uint32_t quarm_engine_abi_version(void);

/* Expands one derive. `input` points to `input_len` bytes of wire format
 * (it may be NULL when input_len is 0); `output` receives the result buffer
 * (set on every status, possibly empty). Returns one of QUARM_STATUS_*. */
uint32_t quarm_engine_expand(uint32_t kind, const uint8_t* input, size_t input_len,
                             quarm_buffer* output);

/* Releases a buffer returned through quarm_engine_expand. Accepts an empty
 * buffer. */
void quarm_engine_free(quarm_buffer buffer);

#ifdef __cplusplus
}
#endif

#endif /* QUARM_ENGINE_H */
