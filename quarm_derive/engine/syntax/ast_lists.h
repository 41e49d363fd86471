// The lists the syntax tree's out-of-line members are made from, each
// written once: every sum node with its alternatives (in the order of its
// OneOf), and the product nodes whose copy, move and destruction are out of
// line. ast.h builds each sum's OneOf from its list and declares the
// members (ast_members.h); ast.cpp defines them, and one constructor per
// alternative, from the same lists.
#pragma once

// clang-format off

// The sums. Each list calls X(Node, Alternative) for every alternative in
// order, with SEP() between two of them.
#define QUARM_SYNTAX_GENERIC_ARGUMENT(X, SEP) \
  X(GenericArgument, Lifetime) SEP()          \
  X(GenericArgument, Box<Type>) SEP()         \
  X(GenericArgument, ConstArg) SEP()          \
  X(GenericArgument, AssocType) SEP()         \
  X(GenericArgument, AssocConst) SEP()        \
  X(GenericArgument, Constraint)

#define QUARM_SYNTAX_TYPE_PARAM_BOUND(X, SEP) \
  X(TypeParamBound, TraitBound) SEP()         \
  X(TypeParamBound, Lifetime) SEP()           \
  X(TypeParamBound, TokenStream)

#define QUARM_SYNTAX_GENERIC_PARAM(X, SEP) \
  X(GenericParam, LifetimeParam) SEP()     \
  X(GenericParam, TypeParam) SEP()         \
  X(GenericParam, ConstParam)

#define QUARM_SYNTAX_WHERE_PREDICATE(X, SEP) \
  X(WherePredicate, PredicateLifetime) SEP() \
  X(WherePredicate, PredicateType)

#define QUARM_SYNTAX_TYPE(X, SEP) \
  X(Type, TypePath) SEP()         \
  X(Type, TypeReference) SEP()    \
  X(Type, TypeTuple) SEP()        \
  X(Type, TypeSlice) SEP()        \
  X(Type, TypeArray) SEP()        \
  X(Type, TypePtr) SEP()          \
  X(Type, TypeBareFn) SEP()       \
  X(Type, TypeGroup) SEP()        \
  X(Type, TypeParen) SEP()        \
  X(Type, TypeImplTrait) SEP()    \
  X(Type, TypeTraitObject) SEP()  \
  X(Type, TypeInfer) SEP()        \
  X(Type, TypeNever) SEP()        \
  X(Type, TypeMacro) SEP()        \
  X(Type, TypeVerbatim)

#define QUARM_SYNTAX_EXPR(X, SEP) \
  X(Expr, ExprLit) SEP()          \
  X(Expr, ExprPath) SEP()         \
  X(Expr, ExprUnary) SEP()        \
  X(Expr, ExprReference) SEP()    \
  X(Expr, ExprBinary) SEP()       \
  X(Expr, ExprCall) SEP()         \
  X(Expr, ExprMethodCall) SEP()   \
  X(Expr, ExprCast) SEP()         \
  X(Expr, ExprField) SEP()        \
  X(Expr, ExprIndex) SEP()        \
  X(Expr, ExprParen) SEP()        \
  X(Expr, ExprGroup) SEP()        \
  X(Expr, ExprTuple) SEP()        \
  X(Expr, ExprMacro) SEP()        \
  X(Expr, ExprVerbatim)

// Every sum node with its list, as X(Node, List).
#define QUARM_SYNTAX_SUMS(X)                        \
  X(GenericArgument, QUARM_SYNTAX_GENERIC_ARGUMENT) \
  X(TypeParamBound, QUARM_SYNTAX_TYPE_PARAM_BOUND)  \
  X(GenericParam, QUARM_SYNTAX_GENERIC_PARAM)       \
  X(WherePredicate, QUARM_SYNTAX_WHERE_PREDICATE)   \
  X(Type, QUARM_SYNTAX_TYPE)                        \
  X(Expr, QUARM_SYNTAX_EXPR)

// The product nodes whose copy, move and destruction are out of line, as
// X(Node). (Punctuated, a template, defines its own beside it.)
#define QUARM_SYNTAX_COPY_NODES(X) \
  X(Ident)                         \
  X(Lifetime)                      \
  X(Lit)                           \
  X(Visibility)                    \
  X(QSelf)                         \
  X(AngleBracketedArgs)            \
  X(Path)                          \
  X(BoundLifetimes)                \
  X(TraitBound)                    \
  X(PredicateLifetime)             \
  X(PredicateType)                 \
  X(Generics)                      \
  X(Macro)                         \
  X(BareFnArg)                     \
  X(ExprPath)                      \
  X(ExprMethodCall)                \
  X(Field)                         \
  X(Variant)                       \
  X(DataEnum)                      \
  X(DataUnion)

// clang-format on
