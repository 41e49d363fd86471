// The out-of-line special members of the syntax tree's nodes, declared
// inside a node (QUARM_SYNTAX_*_MEMBERS) and defined in ast.cpp
// (QUARM_SYNTAX_DEFINE_*). Out of line, so that callers call one copy, move
// and destructor instead of each inlining the whole tree of members.
#pragma once

// A product node: copy, move and destruction out of line; the assignments
// stay inline and call the members' own.
#define QUARM_SYNTAX_COPY_MEMBERS(Node)             \
  Node(const Node& other);                          \
  Node(Node&& other) noexcept;                      \
  Node& operator=(const Node& other) = default;     \
  Node& operator=(Node&& other) noexcept = default; \
  ~Node()

#define QUARM_SYNTAX_DEFINE_COPY_MEMBERS(Node) \
  Node::Node(const Node& other) = default;     \
  Node::Node(Node&& other) noexcept = default; \
  Node::~Node() = default;

// A sum node over `Value`: implicit from a Value and from a node of each
// alternative, which is moved straight into place (no Value in between).
#define QUARM_SYNTAX_SUM_MEMBERS(Node)               \
  Node();                                            \
  Node(Value v); /* NOLINT: implicit, like Value */  \
  template <class T>                                 \
  requires Value::template listed<T> Node(T&& node); \
  Node(const Node& other);                           \
  Node(Node&& other) noexcept;                       \
  Node& operator=(const Node& other);                \
  Node& operator=(Node&& other) noexcept;            \
  ~Node()

// The members of a sum node and its constructor from each alternative in
// `List` (a list of ast_lists.h).
// clang-format off
#define QUARM_SYNTAX_DEFINE_SUM_MEMBERS(Node, List)                  \
  Node::Node() = default;                                            \
  Node::Node(Value v) : value(std::move(v)) {}                       \
  template <class T>                                                 \
  requires Node::Value::template listed<T> Node::Node(T&& node)      \
      : value(std::move(node)) {}                                    \
  List(QUARM_SYNTAX_CONSTRUCTOR_FROM, QUARM_SYNTAX_NOTHING)          \
  Node::Node(const Node& other) = default;                           \
  Node::Node(Node&& other) noexcept = default;                       \
  Node& Node::operator=(const Node& other) = default;                \
  Node& Node::operator=(Node&& other) noexcept = default;            \
  Node::~Node() = default;
// clang-format on

// The pieces the lists are applied with.
#define QUARM_SYNTAX_ALTERNATIVE(Node, Alternative) Alternative
#define QUARM_SYNTAX_CONSTRUCTOR_FROM(Node, Alternative) template Node::Node(Alternative&&);
#define QUARM_SYNTAX_COMMA() ,
#define QUARM_SYNTAX_NOTHING()
