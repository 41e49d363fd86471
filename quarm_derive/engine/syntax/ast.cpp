// Out-of-line special members of the syntax tree's recursive nodes (with their
// constructors from each alternative) and of the nodes used by value in many
// places.
#include "syntax/ast.h"

#include <utility>

namespace quarm::syntax {

// Gives the syntax tree nodes their copy, move and destruction, and the wrappers around a choice
// of alternatives also their constructors and assignments. It is all member by member, so a field
// added to a node in the header is handled without an edit here. What does need care is the
// instantiation list of each wrapper, which has to follow its Value list. Nodes contain each other
// through Box and Punctuated, so one copy or destruction can run through many of these definitions
// in turn.
Ident::Ident(const Ident& other) = default;
Ident::Ident(Ident&& other) noexcept = default;
Ident::~Ident() = default;

Lit::Lit(const Lit& other) = default;
// The noexcept repeats the header's promise; should a member's move ever throw, the program would
// terminate.
Lit::Lit(Lit&& other) noexcept = default;
Lit::~Lit() = default;

Lifetime::Lifetime(const Lifetime& other) = default;
Lifetime::Lifetime(Lifetime&& other) noexcept = default;
// Declaring a destructor stops the compiler from adding a move constructor by itself, which is why
// copy, move and destructor are declared together for each of these nodes.
Lifetime::~Lifetime() = default;

GenericArgument::GenericArgument() = default;
// Taking the value by copy and moving it on serves both kinds of caller: a temporary is only
// moved, a named Value is copied once.
GenericArgument::GenericArgument(Value v) : value(std::move(v)) {}
// The body is visible only in this source file, so other files link against the instantiations
// below. An alternative added to Value without its own line here would still compile at the call
// and then fail to link.
template <class T>
requires GenericArgument::Value::template listed<T> GenericArgument::GenericArgument(T&& node)
    : value(std::move(node)) {}
template GenericArgument::GenericArgument(Lifetime&&);
// The alternative is the box and not Type itself, so a caller holding a Type has to box it first.
template GenericArgument::GenericArgument(Box<Type>&&);
template GenericArgument::GenericArgument(ConstArg&&);
template GenericArgument::GenericArgument(AssocType&&);
template GenericArgument::GenericArgument(AssocConst&&);
template GenericArgument::GenericArgument(Constraint&&);
GenericArgument::GenericArgument(const GenericArgument& other) = default;
GenericArgument::GenericArgument(GenericArgument&& other) noexcept = default;
// The wrappers define assignment here too, whereas the plain nodes leave theirs defaulted in the
// header.
GenericArgument& GenericArgument::operator=(const GenericArgument& other) = default;
GenericArgument& GenericArgument::operator=(GenericArgument&& other) noexcept = default;
GenericArgument::~GenericArgument() = default;

TypeParamBound::TypeParamBound() = default;
TypeParamBound::TypeParamBound(Value v) : value(std::move(v)) {}
template <class T>
requires TypeParamBound::Value::template listed<T> TypeParamBound::TypeParamBound(T&& node)
    : value(std::move(node)) {}
template TypeParamBound::TypeParamBound(TraitBound&&);
template TypeParamBound::TypeParamBound(Lifetime&&);
// Bounds kept as raw tokens are an alternative like the others, so a bare TokenStream turns into a
// bound implicitly.
template TypeParamBound::TypeParamBound(TokenStream&&);
TypeParamBound::TypeParamBound(const TypeParamBound& other) = default;
TypeParamBound::TypeParamBound(TypeParamBound&& other) noexcept = default;
TypeParamBound& TypeParamBound::operator=(const TypeParamBound& other) = default;
TypeParamBound& TypeParamBound::operator=(TypeParamBound&& other) noexcept = default;
TypeParamBound::~TypeParamBound() = default;

GenericParam::GenericParam() = default;
GenericParam::GenericParam(Value v) : value(std::move(v)) {}
template <class T>
requires GenericParam::Value::template listed<T> GenericParam::GenericParam(T&& node)
    : value(std::move(node)) {}
template GenericParam::GenericParam(LifetimeParam&&);
template GenericParam::GenericParam(TypeParam&&);
template GenericParam::GenericParam(ConstParam&&);
GenericParam::GenericParam(const GenericParam& other) = default;
GenericParam::GenericParam(GenericParam&& other) noexcept = default;
GenericParam& GenericParam::operator=(const GenericParam& other) = default;
GenericParam& GenericParam::operator=(GenericParam&& other) noexcept = default;
GenericParam::~GenericParam() = default;

WherePredicate::WherePredicate() = default;
WherePredicate::WherePredicate(Value v) : value(std::move(v)) {}
// The requires clause has to repeat the one in the header, otherwise this would not match the
// declared constructor.
template <class T>
requires WherePredicate::Value::template listed<T> WherePredicate::WherePredicate(T&& node)
    : value(std::move(node)) {}
template WherePredicate::WherePredicate(PredicateLifetime&&);
template WherePredicate::WherePredicate(PredicateType&&);
WherePredicate::WherePredicate(const WherePredicate& other) = default;
WherePredicate::WherePredicate(WherePredicate&& other) noexcept = default;
WherePredicate& WherePredicate::operator=(const WherePredicate& other) = default;
WherePredicate& WherePredicate::operator=(WherePredicate&& other) noexcept = default;
WherePredicate::~WherePredicate() = default;

Type::Type() = default;
Type::Type(Value v) : value(std::move(v)) {}
template <class T>
requires Type::Value::template listed<T> Type::Type(T&& node) : value(std::move(node)) {}
// One line for each alternative in Type::Value; the order does not matter, but the set must be
// complete.
template Type::Type(TypePath&&);
template Type::Type(TypeReference&&);
template Type::Type(TypeTuple&&);
template Type::Type(TypeSlice&&);
template Type::Type(TypeArray&&);
template Type::Type(TypePtr&&);
template Type::Type(TypeBareFn&&);
template Type::Type(TypeGroup&&);
template Type::Type(TypeParen&&);
template Type::Type(TypeImplTrait&&);
template Type::Type(TypeTraitObject&&);
template Type::Type(TypeInfer&&);
template Type::Type(TypeNever&&);
template Type::Type(TypeMacro&&);
template Type::Type(TypeVerbatim&&);
Type::Type(const Type& other) = default;
Type::Type(Type&& other) noexcept = default;
Type& Type::operator=(const Type& other) = default;
Type& Type::operator=(Type&& other) noexcept = default;
// Runs once per nesting level: `&[u8]` is a reference holding a slice holding a path, so
// destroying it comes through here three times.
Type::~Type() = default;

Expr::Expr() = default;
Expr::Expr(Value v) : value(std::move(v)) {}
template <class T>
requires Expr::Value::template listed<T> Expr::Expr(T&& node) : value(std::move(node)) {}
// Kept in step with Expr::Value in the same way as the list for Type.
template Expr::Expr(ExprLit&&);
template Expr::Expr(ExprPath&&);
template Expr::Expr(ExprUnary&&);
template Expr::Expr(ExprReference&&);
template Expr::Expr(ExprBinary&&);
template Expr::Expr(ExprCall&&);
template Expr::Expr(ExprMethodCall&&);
template Expr::Expr(ExprCast&&);
template Expr::Expr(ExprField&&);
template Expr::Expr(ExprIndex&&);
template Expr::Expr(ExprParen&&);
template Expr::Expr(ExprGroup&&);
template Expr::Expr(ExprTuple&&);
template Expr::Expr(ExprMacro&&);
template Expr::Expr(ExprVerbatim&&);
Expr::Expr(const Expr& other) = default;
Expr::Expr(Expr&& other) noexcept = default;
Expr& Expr::operator=(const Expr& other) = default;
Expr& Expr::operator=(Expr&& other) noexcept = default;
Expr::~Expr() = default;

// A path can contain itself by way of its generic arguments: in `Vec<Option<u8>>` the segment's
// arguments hold a boxed Type that holds another Path.
Path::Path(const Path& other) = default;
Path::Path(Path&& other) noexcept = default;
Path::~Path() = default;

// The field's type is held by value and not boxed, so these go straight through Type's own copy,
// move and destructor.
Field::Field(const Field& other) = default;
Field::Field(Field&& other) noexcept = default;
Field::~Field() = default;

Variant::Variant(const Variant& other) = default;
Variant::Variant(Variant&& other) noexcept = default;
Variant::~Variant() = default;

TraitBound::TraitBound(const TraitBound& other) = default;
TraitBound::TraitBound(TraitBound&& other) noexcept = default;
TraitBound::~TraitBound() = default;

AngleBracketedArgs::AngleBracketedArgs(const AngleBracketedArgs& other) = default;
AngleBracketedArgs::AngleBracketedArgs(AngleBracketedArgs&& other) noexcept = default;
AngleBracketedArgs::~AngleBracketedArgs() = default;

ExprPath::ExprPath(const ExprPath& other) = default;
ExprPath::ExprPath(ExprPath&& other) noexcept = default;
ExprPath::~ExprPath() = default;

// The header defines this node while GenericParam is only declared; here that type is complete, so
// copying and destroying the list can be generated.
BoundLifetimes::BoundLifetimes(const BoundLifetimes& other) = default;
BoundLifetimes::BoundLifetimes(BoundLifetimes&& other) noexcept = default;
BoundLifetimes::~BoundLifetimes() = default;

Macro::Macro(const Macro& other) = default;
Macro::Macro(Macro&& other) noexcept = default;
Macro::~Macro() = default;

BareFnArg::BareFnArg(const BareFnArg& other) = default;
BareFnArg::BareFnArg(BareFnArg&& other) noexcept = default;
BareFnArg::~BareFnArg() = default;

Visibility::Visibility(const Visibility& other) = default;
// The move copies `kind` and takes `tokens`, so a moved-from node can still say Public without
// having its tokens; do not read it afterwards.
Visibility::Visibility(Visibility&& other) noexcept = default;
Visibility::~Visibility() = default;

ExprMethodCall::ExprMethodCall(const ExprMethodCall& other) = default;
ExprMethodCall::ExprMethodCall(ExprMethodCall&& other) noexcept = default;
ExprMethodCall::~ExprMethodCall() = default;

PredicateLifetime::PredicateLifetime(const PredicateLifetime& other) = default;
PredicateLifetime::PredicateLifetime(PredicateLifetime&& other) noexcept = default;
PredicateLifetime::~PredicateLifetime() = default;

QSelf::QSelf(const QSelf& other) = default;
QSelf::QSelf(QSelf&& other) noexcept = default;
QSelf::~QSelf() = default;

// DataStruct, the remaining alternative of Data, has no definitions here because it declares no
// special members and stays an aggregate.
DataUnion::DataUnion(const DataUnion& other) = default;
DataUnion::DataUnion(DataUnion&& other) noexcept = default;
DataUnion::~DataUnion() = default;

PredicateType::PredicateType(const PredicateType& other) = default;
PredicateType::PredicateType(PredicateType&& other) noexcept = default;
PredicateType::~PredicateType() = default;

// wrap_serialize_with relies on this copy when it has no lifetime to add: the wrapper then gets
// its own set of generics and the derive's stays as it was.
Generics::Generics(const Generics& other) = default;
Generics::Generics(Generics&& other) noexcept = default;
Generics::~Generics() = default;

DataEnum::DataEnum(const DataEnum& other) = default;
DataEnum::DataEnum(DataEnum&& other) noexcept = default;
DataEnum::~DataEnum() = default;

}  // namespace quarm::syntax
