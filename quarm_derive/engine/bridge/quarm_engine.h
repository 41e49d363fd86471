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
#define QUARM_ENGINE_ABI_VERSION 2u

/* Derive kinds (the `kind` argument of quarm_engine_expand). */
#define QUARM_DERIVE_SERIALIZE 0u
#define QUARM_DERIVE_DESERIALIZE 1u

/* Statuses returned by quarm_engine_expand. */
#define QUARM_STATUS_OK 0u              /* output: the token stream */
#define QUARM_STATUS_INTERNAL_ERROR 1u  /* output: message of an internal failure */
#define QUARM_STATUS_MALFORMED_INPUT 2u /* output: what is wrong with the input buffer */
#define QUARM_STATUS_OUT_OF_MEMORY 3u   /* output: empty */
#define QUARM_STATUS_BAD_KIND 4u        /* output: message naming the kind */
#define QUARM_STATUS_TOO_DEEP 5u        /* output: message naming the construct and the limit */

/* Nesting limits of a definition's types, bounds and expressions.
 * quarm_engine_expand runs at QUARM_NESTING_LIMIT, within the stack the
 * compiler gives a procedural macro, and returns QUARM_STATUS_TOO_DEEP for a
 * definition nested deeper. The host then calls
 * quarm_engine_expand_with_limits with QUARM_DEEP_NESTING_LIMIT on a thread
 * with at least QUARM_DEEP_NESTING_STACK bytes of stack. */
#define QUARM_NESTING_LIMIT 800u
#define QUARM_DEEP_NESTING_LIMIT 8000u
#define QUARM_DEEP_NESTING_STACK (256u << 20)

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

/* Like quarm_engine_expand with `max_depth` levels as the nesting limit;
 * a definition nested deeper gives its compile error (status OK), never
 * QUARM_STATUS_TOO_DEEP. The engine needs stack in proportion to
 * `max_depth` (see QUARM_DEEP_NESTING_STACK). */
uint32_t quarm_engine_expand_with_limits(uint32_t kind, const uint8_t* input, size_t input_len,
                                         size_t max_depth, quarm_buffer* output);

/* Releases a buffer returned through either expand call. Accepts an empty
 * buffer. */
void quarm_engine_free(quarm_buffer buffer);

#ifdef __cplusplus
}
#endif

#endif /* QUARM_ENGINE_H */
