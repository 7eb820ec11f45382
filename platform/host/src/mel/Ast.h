#pragma once
// The syntax tree of a MEL text. Every node carries the line it starts on (the
// text's own numbering, so errors need only the file name beside it). Nodes are
// plain structs with a kind tag; the evaluator switches on the kind.

#include <memory>
#include <string>
#include <vector>

#include "mel/Value.h"

namespace dvhost::mel {

// ---- expressions ----

enum class ExprKind { Literal, Variable, Index, Component, Unary, Binary, Ternary, Assign, IncDec, ArrayLiteral, VectorLiteral, Call };

enum class Op {
    Add, Subtract, Multiply, Divide, Modulo, Cross,
    Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,
    And, Or, Negate, Not,
    Assign, // plain "=" (compound assignments carry the arithmetic Op)
};

const char* opText(Op op); // "+", "==", ...

struct Expr {
    Expr(ExprKind kind_, int line_) : kind(kind_), line(line_) {}
    virtual ~Expr() = default;
    ExprKind kind;
    int line;
};
using ExprPtr = std::unique_ptr<Expr>;

struct LiteralExpr : Expr {
    LiteralExpr(int line_, Value value_) : Expr(ExprKind::Literal, line_), value(std::move(value_)) {}
    Value value;
};

// $name
struct VariableExpr : Expr {
    VariableExpr(int line_, std::string name_) : Expr(ExprKind::Variable, line_), name(std::move(name_)) {}
    std::string name; // without '$'
};

// $name[index]
struct IndexExpr : Expr {
    IndexExpr(int line_, std::string name_, ExprPtr index_)
        : Expr(ExprKind::Index, line_), name(std::move(name_)), index(std::move(index_)) {}
    std::string name;
    ExprPtr index;
};

// $v.x, $v[1].y
struct ComponentExpr : Expr {
    ComponentExpr(int line_, ExprPtr base_, int axis_) : Expr(ExprKind::Component, line_), base(std::move(base_)), axis(axis_) {}
    ExprPtr base; // a VariableExpr or IndexExpr
    int axis;     // 0 x, 1 y, 2 z
};

struct UnaryExpr : Expr {
    UnaryExpr(int line_, Op op_, ExprPtr operand_) : Expr(ExprKind::Unary, line_), op(op_), operand(std::move(operand_)) {}
    Op op; // Negate or Not
    ExprPtr operand;
};

struct BinaryExpr : Expr {
    BinaryExpr(int line_, Op op_, ExprPtr lhs_, ExprPtr rhs_)
        : Expr(ExprKind::Binary, line_), op(op_), lhs(std::move(lhs_)), rhs(std::move(rhs_)) {}
    Op op; // arithmetic, comparison, And, Or (the last two short-circuit)
    ExprPtr lhs, rhs;
};

struct TernaryExpr : Expr {
    TernaryExpr(int line_, ExprPtr condition_, ExprPtr then_, ExprPtr otherwise_)
        : Expr(ExprKind::Ternary, line_), condition(std::move(condition_)), then(std::move(then_)), otherwise(std::move(otherwise_)) {}
    ExprPtr condition, then, otherwise;
};

// target = value, target += value...
struct AssignExpr : Expr {
    AssignExpr(int line_, Op op_, ExprPtr target_, ExprPtr value_)
        : Expr(ExprKind::Assign, line_), op(op_), target(std::move(target_)), value(std::move(value_)) {}
    Op op; // Assign, or the arithmetic of a compound assignment
    ExprPtr target; // a VariableExpr or IndexExpr
    ExprPtr value;
};

// ++$i, $i--
struct IncDecExpr : Expr {
    IncDecExpr(int line_, bool increment_, bool prefix_, ExprPtr target_)
        : Expr(ExprKind::IncDec, line_), increment(increment_), prefix(prefix_), target(std::move(target_)) {}
    bool increment;
    bool prefix;
    ExprPtr target; // a VariableExpr or IndexExpr
};

// {a, b, c}
struct ArrayLiteralExpr : Expr {
    explicit ArrayLiteralExpr(int line_) : Expr(ExprKind::ArrayLiteral, line_) {}
    std::vector<ExprPtr> elements;
};

// <<x, y, z>>
struct VectorLiteralExpr : Expr {
    explicit VectorLiteralExpr(int line_) : Expr(ExprKind::VectorLiteral, line_) {}
    ExprPtr components[3];
};

// One argument of a call. Bare command words keep their text as written
// (raw commands receive it unchanged) beside their value.
struct CallArg {
    ExprPtr value;
    bool bareWord = false; // command syntax: an unquoted word or number
    bool flag = false;     // command syntax: a bare "-name"
    std::string text;      // the word as written, for bare words
};

// A procedure or command, in either syntax: name(a, b) or name -flag a b.
struct CallExpr : Expr {
    CallExpr(int line_, std::string name_, bool commandSyntax_)
        : Expr(ExprKind::Call, line_), name(std::move(name_)), commandSyntax(commandSyntax_) {}
    std::string name;
    bool commandSyntax;
    std::vector<CallArg> args;
    std::string label; // the call as written, for undo entries
};

// ---- statements ----

enum class StmtKind { Expression, Declaration, Block, If, While, DoWhile, For, ForIn, Switch, Break, Continue, Return };

struct Stmt {
    Stmt(StmtKind kind_, int line_) : kind(kind_), line(line_) {}
    virtual ~Stmt() = default;
    StmtKind kind;
    int line;
};
using StmtPtr = std::unique_ptr<Stmt>;

struct ExprStmt : Stmt {
    ExprStmt(int line_, ExprPtr expr_) : Stmt(StmtKind::Expression, line_), expr(std::move(expr_)) {}
    ExprPtr expr;
};

struct Declarator {
    std::string name;
    bool array = false;
    ExprPtr size; // int $a[3]: optional
    ExprPtr init; // optional
    int line = 0;
};

// [global] int $a, $b[] = {...};
struct DeclStmt : Stmt {
    DeclStmt(int line_, bool global_, Type type_) : Stmt(StmtKind::Declaration, line_), global(global_), type(type_) {}
    bool global;
    Type type; // the element type; each declarator says whether it is an array
    std::vector<Declarator> vars;
};

struct BlockStmt : Stmt {
    explicit BlockStmt(int line_) : Stmt(StmtKind::Block, line_) {}
    std::vector<StmtPtr> body;
};

struct IfStmt : Stmt {
    IfStmt(int line_, ExprPtr condition_, StmtPtr then_, StmtPtr otherwise_)
        : Stmt(StmtKind::If, line_), condition(std::move(condition_)), then(std::move(then_)), otherwise(std::move(otherwise_)) {}
    ExprPtr condition;
    StmtPtr then, otherwise; // otherwise may be null
};

// while (c) body; and do body while (c);
struct LoopStmt : Stmt {
    LoopStmt(StmtKind kind_, int line_, ExprPtr condition_, StmtPtr body_)
        : Stmt(kind_, line_), condition(std::move(condition_)), body(std::move(body_)) {}
    ExprPtr condition;
    StmtPtr body;
};

struct ForStmt : Stmt {
    explicit ForStmt(int line_) : Stmt(StmtKind::For, line_) {}
    std::vector<ExprPtr> init;
    ExprPtr condition; // null: always true
    std::vector<ExprPtr> step;
    StmtPtr body;
};

// for ($x in $array) body
struct ForInStmt : Stmt {
    ForInStmt(int line_, std::string var_, ExprPtr array_, StmtPtr body_)
        : Stmt(StmtKind::ForIn, line_), var(std::move(var_)), array(std::move(array_)), body(std::move(body_)) {}
    std::string var;
    ExprPtr array;
    StmtPtr body;
};

struct SwitchStmt : Stmt {
    SwitchStmt(int line_, ExprPtr subject_) : Stmt(StmtKind::Switch, line_), subject(std::move(subject_)) {}
    struct Case {
        ExprPtr label; // null for default
        size_t first;  // index in body of the case's first statement
        int line;
    };
    ExprPtr subject;
    std::vector<Case> cases;
    std::vector<StmtPtr> body;
};

// break; continue;
struct JumpStmt : Stmt {
    JumpStmt(StmtKind kind_, int line_) : Stmt(kind_, line_) {}
};

struct ReturnStmt : Stmt {
    ReturnStmt(int line_, ExprPtr value_) : Stmt(StmtKind::Return, line_), value(std::move(value_)) {}
    ExprPtr value; // may be null
};

// ---- procedures and whole texts ----

struct Param {
    std::string name;
    Type type;
};

struct ProcDef {
    std::string name;
    bool global = false;
    Type returnType = Type::None; // None: returns nothing
    std::vector<Param> params;
    std::unique_ptr<BlockStmt> body;
    std::string file; // where it was defined ("" for texts without a file)
    int line = 0;
};

struct Program {
    std::vector<StmtPtr> statements;
    std::vector<std::shared_ptr<const ProcDef>> procs; // defined before the statements run
};

} // namespace dvhost::mel
