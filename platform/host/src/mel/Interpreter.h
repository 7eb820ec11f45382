#pragma once
// The MEL evaluator: variables and their scopes, procedures, statements,
// expressions and calls. One per process, used on the main thread only; Exec.h
// is the way in for everything outside the MEL subsystem.
//
// Scopes. The top level of an executed text (outside any block or procedure) is
// the global scope, as in the script editor. A block opens a local scope that
// also sees the scopes around it up to the top level; a procedure's body sees
// only its own scopes, and reaches a global through a `global` declaration.
// Assigning to an undeclared variable declares it in the innermost scope, with
// the type of the value. A `global` declaration with an initialiser sets the
// value only when it creates the variable.
//
// Procedures. `global proc` is visible everywhere; `proc` only to the text that
// defines it (and to that text's procedures). All procedures of a text are
// defined before its first statement runs. Array arguments given as variables
// are passed by reference, as MEL does (a procedure may fill its caller's array).
//
// Errors. Anything that fails throws: MelError (message only) from operators and
// commands, which the statement or call it escapes turns into a ScriptError that
// carries "file:line: " or "line N: " in front. Exec.cpp prints ScriptErrors.
//
// Limits. Procedure calls and nested texts (eval, source, executeCommand) nest at
// most kMaxCallDepth deep, and the evaluation of statements and expressions at
// most kMaxEvalDepth levels in all: past either, the run ends in an error.

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mel/ArgumentBinding.h"
#include "mel/Ast.h"
#include "mel/Command.h"
#include "mel/Exec.h"
#include "mel/Value.h"

namespace dvhost::mel {

constexpr int kMaxCallDepth = 200;
constexpr int kMaxEvalDepth = 2000;
// Arrays grow on assignment past their end; beyond this many elements it is an error, not an allocation.
constexpr size_t kMaxArrayElements = size_t(1) << 24;

// An error already located in a text, ready to print.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& located) : std::runtime_error(located) {}
};

// "file:line: " or "line N: ".
std::string location(const std::string& file, int line);

class Interpreter {
public:
    static Interpreter& instance();

    // Runs a text in the global scope and returns the value of its last top-level
    // statement; throws ScriptError.
    Value run(std::string_view text, const ExecOptions& options);
    // Reads and runs a file; `options.file` names it in errors ("" uses the path).
    Value runFile(const std::string& path, ExecOptions options);

    bool recordingUndo() const;
    // Options for a text run from the one running now (eval, source): its undo choice, no echo.
    ExecOptions nestedOptions(std::string file) const;
    // The folder of the file whose code is running, "" for texts without a file.
    std::string currentFolder() const;

    bool procedureExists(const std::string& name) const;
    // The global variable of that name (as written in MEL, "$g_x"), or null.
    const Value* globalVariable(const std::string& name) const;
    // "Command", "Mel procedure found in: file", "int variable"... or "Unknown".
    std::string whatIs(const std::string& name) const;

private:
    struct Unit; // one executed text: its file and its local procedures
    struct Procedure {
        std::shared_ptr<const ProcDef> def;
        std::shared_ptr<const Unit> unit;
    };

    struct Scope {
        Scope* parent = nullptr;
        std::unordered_map<std::string, Value> own;      // references stay valid as it grows
        std::unordered_map<std::string, Value*> aliases; // `global` declarations, by-reference parameters
    };

    // What the running code sees: its innermost scope (null at the top level),
    // whether its scopes end at the globals (top level) or at a procedure frame,
    // its unit (for local procedures), its file (for errors) and the type its
    // procedure returns.
    struct Context {
        Scope* scope = nullptr;
        bool reachesGlobals = true;
        std::shared_ptr<const Unit> unit;
        const std::string* file = nullptr;
        Type returnType = Type::None;
    };

    enum class Flow { Normal, Break, Continue, Return };

    class ScopeGuard;
    class ContextGuard;

    // texts and procedures (Interpreter.cpp)
    void defineProcedures(const Program& program, const std::shared_ptr<Unit>& unit);
    std::optional<Procedure> findProcedure(const std::string& name) const;
    Value callProcedure(const Procedure& proc, std::vector<Argument>& args);
    [[noreturn]] void fail(int line, const std::string& message) const;

    // variables (Interpreter.cpp)
    Value* lookup(const std::string& name);
    const Value* lookup(const std::string& name) const;
    Value& lookupOrFail(const std::string& name);
    Value& declareHere(const std::string& name, Value value);
    Value& assignVariable(const std::string& name, Value value);

    // statements (Interpreter.cpp)
    Flow exec(const Stmt& stmt); // errors located at the statement
    Flow execStatement(const Stmt& stmt);
    Flow execBlock(const std::vector<StmtPtr>& body, size_t first = 0);
    void execDeclaration(const DeclStmt& decl);
    Flow execFor(const ForStmt& loop);
    Flow execForIn(const ForInStmt& loop);
    Flow execSwitch(const SwitchStmt& sw);
    bool truth(const Expr& condition);

    // expressions (Expressions.cpp)
    Value eval(const Expr& expr);
    Value evalExpression(const Expr& expr);
    size_t evalIndex(const IndexExpr& e);
    Value readElement(const IndexExpr& e, size_t index);
    Value writeElement(const IndexExpr& e, size_t index, Value value);
    Value evalComponent(const ComponentExpr& e);
    Value evalAssign(const AssignExpr& e);
    Value evalIncDec(const IncDecExpr& e);
    Value evalArrayLiteral(const ArrayLiteralExpr& e);

    // calls (Invoke.cpp)
    Value evalCall(const CallExpr& call);
    Value evalCatch(const CallExpr& call);
    Value invokeCommand(const CommandSpec& row, const std::vector<Argument>& args, const CallExpr& call);

    std::unordered_map<std::string, Value> m_globals;
    std::map<std::string, Procedure> m_globalProcs;
    Context m_context;
    std::vector<bool> m_undoOptions; // per running text, innermost last
    int m_callDepth = 0;
    int m_evalDepth = 0;
    Value m_returnValue;
};

} // namespace dvhost::mel
