// Out-of-line special members of the syntax tree's recursive nodes.
#include "syntax/ast.h"

#include <utility>

namespace quarm::syntax {

GenericArgument::GenericArgument() = default;
GenericArgument::GenericArgument(Value v) : value(std::move(v)) {}
GenericArgument::GenericArgument(const GenericArgument& other) = default;
GenericArgument::GenericArgument(GenericArgument&& other) noexcept = default;
GenericArgument& GenericArgument::operator=(const GenericArgument& other) = default;
GenericArgument& GenericArgument::operator=(GenericArgument&& other) noexcept = default;
GenericArgument::~GenericArgument() = default;

TypeParamBound::TypeParamBound() = default;
TypeParamBound::TypeParamBound(Value v) : value(std::move(v)) {}
TypeParamBound::TypeParamBound(const TypeParamBound& other) = default;
TypeParamBound::TypeParamBound(TypeParamBound&& other) noexcept = default;
TypeParamBound& TypeParamBound::operator=(const TypeParamBound& other) = default;
TypeParamBound& TypeParamBound::operator=(TypeParamBound&& other) noexcept = default;
TypeParamBound::~TypeParamBound() = default;

GenericParam::GenericParam() = default;
GenericParam::GenericParam(Value v) : value(std::move(v)) {}
GenericParam::GenericParam(const GenericParam& other) = default;
GenericParam::GenericParam(GenericParam&& other) noexcept = default;
GenericParam& GenericParam::operator=(const GenericParam& other) = default;
GenericParam& GenericParam::operator=(GenericParam&& other) noexcept = default;
GenericParam::~GenericParam() = default;

WherePredicate::WherePredicate() = default;
WherePredicate::WherePredicate(Value v) : value(std::move(v)) {}
WherePredicate::WherePredicate(const WherePredicate& other) = default;
WherePredicate::WherePredicate(WherePredicate&& other) noexcept = default;
WherePredicate& WherePredicate::operator=(const WherePredicate& other) = default;
WherePredicate& WherePredicate::operator=(WherePredicate&& other) noexcept = default;
WherePredicate::~WherePredicate() = default;

Type::Type() = default;
Type::Type(Value v) : value(std::move(v)) {}
Type::Type(const Type& other) = default;
Type::Type(Type&& other) noexcept = default;
Type& Type::operator=(const Type& other) = default;
Type& Type::operator=(Type&& other) noexcept = default;
Type::~Type() = default;

Expr::Expr() = default;
Expr::Expr(Value v) : value(std::move(v)) {}
Expr::Expr(const Expr& other) = default;
Expr::Expr(Expr&& other) noexcept = default;
Expr& Expr::operator=(const Expr& other) = default;
Expr& Expr::operator=(Expr&& other) noexcept = default;
Expr::~Expr() = default;

}  // namespace quarm::syntax
