// Texts, procedures, variables and statements of the evaluator.
#include "mel/Interpreter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Interrupt.h"
#include "core/Messages.h"
#include "mel/Arrays.h"
#include "mel/MelError.h"
#include "mel/Operators.h"
#include "mel/Parser.h"
#include "undo/UndoQueue.h"

namespace dvhost::mel {

// Held by shared pointers: a global procedure keeps a share of the unit it came from, so the
// unit's local procedures and file name outlive the run of the text.
struct Interpreter::Unit {
    std::string file;
    std::map<std::string, std::shared_ptr<const ProcDef>> procs; // its `proc`s (not global ones)
};

// A block's local scope, for as long as the block runs.
class Interpreter::ScopeGuard {
public:
    // The new scope is linked to the current one and becomes the innermost. It lives inside the
    // guard, so the block's variables vanish when the block is left by its end, a break, a return
    // or an exception.
    explicit ScopeGuard(Interpreter& in) : m_in(in), m_saved(in.m_context.scope)
    {
        m_scope.parent = m_saved;
        in.m_context.scope = &m_scope;
    }
    ~ScopeGuard() { m_in.m_context.scope = m_saved; }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    Interpreter& m_in;
    Scope* m_saved;
    Scope m_scope;
};

// What the code sees while a text or a procedure runs; restored however it ends.
class Interpreter::ContextGuard {
public:
    // The running context is moved out whole and moved back by the destructor, so scope, unit,
    // file and return type change together.
    ContextGuard(Interpreter& in, Context context) : m_in(in), m_saved(std::move(in.m_context))
    {
        in.m_context = std::move(context);
    }
    ~ContextGuard() { m_in.m_context = std::move(m_saved); }
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;

private:
    Interpreter& m_in;
    Context m_saved;
};

namespace {

// Counts a nesting level for as long as it lasts; past the limit, an error.
class DepthGuard {
public:
    DepthGuard(int& depth, int limit, const char* what) : m_depth(depth)
    {
        // The check precedes the increment because a throwing constructor gets no destructor call,
        // and the count would otherwise stay one too high. With a limit of 200, the 201st level
        // fails.
        if (m_depth >= limit)
            throw MelError(std::string("Recursion limit reached: more than ") + std::to_string(limit) + " " + what + ".");
        ++m_depth;
    }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

// Keeps a value on the stack for the guard's lifetime. The pop removes whatever is last, so guards
// on one stack must end in the reverse order of their creation.
template <class T>
class PushGuard {
public:
    PushGuard(std::vector<T>& stack, T value) : m_stack(stack) { m_stack.push_back(value); }
    ~PushGuard() { m_stack.pop_back(); }
    PushGuard(const PushGuard&) = delete;
    PushGuard& operator=(const PushGuard&) = delete;

private:
    std::vector<T>& m_stack;
};

const std::string kNoFile;

std::string quotedVariable(const std::string& name) { return "\"$" + name + "\""; }

} // namespace

std::string location(const std::string& file, int line)
{
    return (file.empty() ? "line " : file + ":") + std::to_string(line) + ": ";
}

Interpreter& Interpreter::instance()
{
    static Interpreter interpreter;
    return interpreter;
}

// Takes the file from the current context, so it must be called before the failing code's
// ContextGuard is unwound.
void Interpreter::fail(int line, const std::string& message) const
{
    throw ScriptError(location(m_context.file ? *m_context.file : kNoFile, line) + message);
}

// ---- texts ----

Value Interpreter::run(std::string_view text, const ExecOptions& options)
{
    std::unique_ptr<Program> program;
    try {
        program = parse(text, options.file, options.firstLine);
    } catch (const SyntaxError& e) {
        // The context still belongs to the caller at this point, so the location is built from the
        // options and not through fail.
        throw ScriptError(location(options.file, e.line) + e.what());
    }
    // Texts and procedure calls share this counter, so a procedure that evaluates a text that
    // calls the procedure again is stopped too.
    DepthGuard calls(m_callDepth, kMaxCallDepth, "nested procedure calls and texts");
    auto unit = std::make_shared<Unit>();
    unit->file = options.file;
    defineProcedures(*program, unit);

    // A null scope with reachesGlobals set sends declarations to the globals, even when the text
    // is started from inside a procedure. The file pointer stays valid because the context also
    // holds a share of the unit.
    ContextGuard context(*this, Context{nullptr, true, unit, &unit->file, Type::None});
    PushGuard<bool> undoOption(m_undoOptions, options.undo);
    Value last;
    for (const StmtPtr& stmt : program->statements) {
        // Cleared for each statement, so a text ending in a declaration or a loop returns no value
        // instead of that of an earlier expression.
        last = Value();
        if (stmt->kind != StmtKind::Expression) {
            exec(*stmt);
            continue;
        }
        // Expressions are evaluated here and not through exec, which drops their value; the error
        // therefore needs locating here as well.
        try {
            last = eval(*static_cast<const ExprStmt&>(*stmt).expr);
        } catch (const MelError& e) {
            fail(stmt->line, e.what());
        }
        if (options.echo && !last.isNone()) messages::result(last.display());
    }
    return last;
}

Value Interpreter::runFile(const std::string& path, ExecOptions options)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw MelError("Cannot open file \"" + path + "\": " + std::strerror(errno) + ".");
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file passes: inserting an empty buffer marks the string stream as failed, not the
    // input, and an empty text is run.
    if (in.bad()) throw MelError("Cannot read file \"" + path + "\".");
    if (options.file.empty()) options.file = path;
    return run(text.str(), options);
}

bool Interpreter::recordingUndo() const
{
    const auto& queue = undo::UndoQueue::instance();
    // False when no text is running. Otherwise the innermost text's option must be on, and the
    // queue must be either enabled or capturing.
    return !m_undoOptions.empty() && m_undoOptions.back() && (queue.state() || queue.capturing());
}

ExecOptions Interpreter::nestedOptions(std::string file) const
{
    ExecOptions options;
    options.file = std::move(file);
    options.undo = !m_undoOptions.empty() && m_undoOptions.back();
    return options;
}

std::string Interpreter::currentFolder() const
{
    // Inside a procedure the context's file is the one that defined it, so the folder is the
    // procedure's and not its caller's. Both "scripts/a.mel" gives "scripts" and a bare "a.mel"
    // gives an empty string.
    if (!m_context.file || m_context.file->empty()) return {};
    return std::filesystem::path(*m_context.file).parent_path().string();
}

// ---- procedures ----

void Interpreter::defineProcedures(const Program& program, const std::shared_ptr<Unit>& unit)
{
    // Checked first, so a text with a bad definition defines none of its procedures.
    for (const auto& def : program.procs) {
        if (CommandTable::instance().find(def->name))
            throw ScriptError(location(def->file, def->line) + "Cannot define procedure \"" + def->name +
                              "\": a command of that name exists.");
    }
    for (const auto& def : program.procs) {
        if (def->global) {
            // findProcedure prefers local procedures, so an earlier local one of this name in the
            // same text would hide the new global.
            unit->procs.erase(def->name);
            m_globalProcs[def->name] = Procedure{def, unit};
        } else {
            unit->procs[def->name] = def;
        }
    }
}

// Looks in the running unit first, then among the globals. The copy returned holds its own shares
// of the definition and unit, so both stay alive while it exists, even if a nested text redefines
// the procedure.
std::optional<Interpreter::Procedure> Interpreter::findProcedure(const std::string& name) const
{
    if (m_context.unit) {
        auto local = m_context.unit->procs.find(name);
        if (local != m_context.unit->procs.end()) return Procedure{local->second, m_context.unit};
    }
    auto global = m_globalProcs.find(name);
    if (global != m_globalProcs.end()) return global->second;
    return std::nullopt;
}

bool Interpreter::procedureExists(const std::string& name) const { return findProcedure(name).has_value(); }

// A leading $ asks for a variable visible from the current scope. Other names are tried as a
// procedure before a command.
std::string Interpreter::whatIs(const std::string& name) const
{
    if (name.size() > 1 && name[0] == '$') {
        const Value* v = lookup(name.substr(1));
        return v ? std::string(typeName(v->type())) + " variable" : "Unknown";
    }
    if (auto proc = findProcedure(name)) {
        if (proc->def->file.empty()) return "Mel procedure entered interactively.";
        return "Mel procedure found in: " + proc->def->file;
    }
    if (CommandTable::instance().find(name)) return "Command";
    return "Unknown";
}

// Binds the arguments while the caller's context is still in place, then switches to the
// procedure's own. An argument error is thus located at the calling statement, in the caller's
// file.
Value Interpreter::callProcedure(const Procedure& proc, std::vector<Argument>& args)
{
    const ProcDef& def = *proc.def;
    DepthGuard calls(m_callDepth, kMaxCallDepth, "nested procedure calls and texts");
    if (args.size() != def.params.size())
        throw MelError("Wrong number of arguments on call to " + def.name + ": expected " +
                       std::to_string(def.params.size()) + ", got " + std::to_string(args.size()) + ".");
    // Declared before the context guard so that it is destroyed after it; the context never points
    // to a dead frame.
    Scope frame;
    for (size_t i = 0; i < args.size(); ++i) {
        const Param& param = def.params[i];
        Argument& arg = args[i];
        // Only an array variable of exactly the parameter's type is passed by reference. An int
        // array given for a float array parameter is converted into a separate value, and what the
        // procedure stores there does not reach the caller.
        if (arg.variable && arg.variable->isArray() && arg.variable->type() == param.type) {
            frame.aliases[param.name] = arg.variable;
            continue;
        }
        try {
            frame.own[param.name] = arg.value.convertedTo(param.type);
        } catch (const MelError& e) {
            throw MelError("Argument " + std::to_string(i + 1) + " (" + quotedVariable(param.name) + ") on call to " +
                           def.name + ": " + e.what());
        }
    }
    ContextGuard context(*this, Context{&frame, false, proc.unit, &def.file, def.returnType});
    m_returnValue = Value();
    // The body runs directly in the frame, with no block scope of its own, so declaring a
    // parameter's name again with the same type overwrites the parameter instead of shadowing it.
    const Flow flow = execBlock(def.body->body);
    if (def.returnType == Type::None) return Value();
    // Reaching the end of the body without a return gives the zero of the declared type.
    if (flow != Flow::Return) return Value::zero(def.returnType);
    return std::move(m_returnValue);
}

// ---- variables ----

Value* Interpreter::lookup(const std::string& name)
{
    return const_cast<Value*>(static_cast<const Interpreter*>(this)->lookup(name));
}

const Value* Interpreter::globalVariable(const std::string& name) const
{
    auto it = m_globals.find(name);
    // The table's keys have no $, so "$g_x" is looked up a second time as "g_x".
    if (it == m_globals.end() && !name.empty() && name[0] == '$') it = m_globals.find(name.substr(1));
    return it == m_globals.end() ? nullptr : &it->second;
}

// Walks from the innermost scope outwards, so the nearest declaration wins. In a procedure the
// walk ends at its frame, and a global is found only through an alias.
const Value* Interpreter::lookup(const std::string& name) const
{
    for (const Scope* s = m_context.scope; s; s = s->parent) {
        if (auto it = s->own.find(name); it != s->own.end()) return &it->second;
        if (auto it = s->aliases.find(name); it != s->aliases.end()) return it->second;
    }
    if (m_context.reachesGlobals) {
        if (auto it = m_globals.find(name); it != m_globals.end()) return &it->second;
    }
    return nullptr;
}

Value& Interpreter::lookupOrFail(const std::string& name)
{
    Value* v = lookup(name);
    if (!v) throw MelError(quotedVariable(name) + " is an undeclared variable.");
    return *v;
}

// Considers only the innermost scope, which lets a block shadow an outer variable. A variable
// already there with the same type is overwritten in place.
Value& Interpreter::declareHere(const std::string& name, Value value)
{
    if (value.isNone()) throw MelError("Cannot declare " + quotedVariable(name) + " from a command result with no value.");
    Scope* scope = m_context.scope;
    Value* existing = nullptr;
    if (scope) {
        // Through an alias the target itself is written: after global int $x, the declaration int
        // $x = 5 in the same scope sets the global to 5.
        if (auto it = scope->own.find(name); it != scope->own.end()) existing = &it->second;
        else if (auto alias = scope->aliases.find(name); alias != scope->aliases.end()) existing = alias->second;
    } else if (auto it = m_globals.find(name); it != m_globals.end()) {
        existing = &it->second;
    }
    if (existing) {
        if (existing->type() != value.type())
            throw MelError("Invalid redeclaration of variable " + quotedVariable(name) + " as a different type (it is " +
                           typeName(existing->type()) + ").");
        *existing = std::move(value);
        return *existing;
    }
    auto& map = scope ? scope->own : m_globals;
    return map.insert_or_assign(name, std::move(value)).first->second;
}

Value& Interpreter::assignVariable(const std::string& name, Value value)
{
    Value* v = lookup(name);
    if (!v) return declareHere(name, std::move(value));
    if (value.isNone()) throw MelError("Cannot assign a command result with no value to " + quotedVariable(name) + ".");
    *v = value.convertedTo(v->type());
    return *v;
}

// ---- statements ----

Interpreter::Flow Interpreter::exec(const Stmt& stmt)
{
    // The depth check is inside the try so that its error gets a line number too.
    try {
        DepthGuard depth(m_evalDepth, kMaxEvalDepth, "levels of nested statements and expressions");
        // Every statement, loop bodies included, is a place where Ctrl-C stops the text.
        if (interrupt::pending()) throw MelError(interrupt::kMessage);
        return execStatement(stmt);
    } catch (const MelError& e) {
        // Outer statements let the resulting ScriptError pass, so the location printed is that of
        // the innermost failing statement.
        fail(stmt.line, e.what());
    }
}

bool Interpreter::truth(const Expr& condition) { return eval(condition).asBool(); }

Interpreter::Flow Interpreter::execStatement(const Stmt& stmt)
{
    switch (stmt.kind) {
    case StmtKind::Expression: eval(*static_cast<const ExprStmt&>(stmt).expr); return Flow::Normal;
    case StmtKind::Declaration: execDeclaration(static_cast<const DeclStmt&>(stmt)); return Flow::Normal;
    case StmtKind::Block: {
        // A new scope is made each time the block runs, so locals of a loop body start again with
        // each pass.
        ScopeGuard scope(*this);
        return execBlock(static_cast<const BlockStmt&>(stmt).body);
    }
    case StmtKind::If: {
        const auto& s = static_cast<const IfStmt&>(stmt);
        if (truth(*s.condition)) return exec(*s.then);
        return s.otherwise ? exec(*s.otherwise) : Flow::Normal;
    }
    case StmtKind::While: {
        const auto& s = static_cast<const LoopStmt&>(stmt);
        while (truth(*s.condition)) {
            // Continue needs no test: the body has already been cut short, and the loop goes on to
            // its condition as after a normal end.
            const Flow flow = exec(*s.body);
            if (flow == Flow::Break) break;
            if (flow == Flow::Return) return flow;
        }
        return Flow::Normal;
    }
    case StmtKind::DoWhile: {
        const auto& s = static_cast<const LoopStmt&>(stmt);
        do {
            const Flow flow = exec(*s.body);
            if (flow == Flow::Break) break;
            if (flow == Flow::Return) return flow;
        } while (truth(*s.condition));
        return Flow::Normal;
    }
    case StmtKind::For: return execFor(static_cast<const ForStmt&>(stmt));
    case StmtKind::ForIn: return execForIn(static_cast<const ForInStmt&>(stmt));
    case StmtKind::Switch: return execSwitch(static_cast<const SwitchStmt&>(stmt));
    case StmtKind::Break: return Flow::Break;
    case StmtKind::Continue: return Flow::Continue;
    case StmtKind::Return: {
        const auto& s = static_cast<const ReturnStmt&>(stmt);
        // One slot serves all procedures. In return f() + 1 the call to f fills and empties it
        // before this assignment, and callProcedure collects the value once the body has ended.
        m_returnValue = s.value ? eval(*s.value).convertedTo(m_context.returnType) : Value();
        return Flow::Return;
    }
    }
    return Flow::Normal;
}

// Any flow other than Normal skips the remaining statements and goes up to the loop, switch or
// procedure that handles it. Starting past 0 is how a switch enters at its chosen case.
Interpreter::Flow Interpreter::execBlock(const std::vector<StmtPtr>& body, size_t first)
{
    for (size_t i = first; i < body.size(); ++i) {
        const Flow flow = exec(*body[i]);
        if (flow != Flow::Normal) return flow;
    }
    return Flow::Normal;
}

void Interpreter::execDeclaration(const DeclStmt& decl)
{
    for (const Declarator& d : decl.vars) {
        const Type type = d.array ? Value::arrayType(decl.type) : decl.type;
        if (decl.global) {
            auto it = m_globals.find(d.name);
            if (it != m_globals.end() && it->second.type() != type)
                throw MelError("Invalid redeclaration of variable " + quotedVariable(d.name) + " as a different type (it is " +
                               typeName(it->second.type()) + ").");
            if (it == m_globals.end()) {
                // Evaluated only when the variable is new, so in global int $n = f() the call to f
                // is skipped once $n exists.
                Value initial = d.init ? eval(*d.init).convertedTo(type) : Value::zero(type);
                it = m_globals.emplace(d.name, std::move(initial)).first;
            }
            if (Scope* scope = m_context.scope) {
                // lookup tries a scope's own variables before its aliases, so a local of this name
                // would hide the global.
                if (scope->own.count(d.name))
                    throw MelError(quotedVariable(d.name) + " is already declared as a local variable here.");
                // The pointer stays good when more globals are added, because an unordered_map
                // does not move its elements on rehashing.
                scope->aliases[d.name] = &it->second;
            }
            continue;
        }
        Value initial = Value::zero(type);
        if (d.size) {
            const int size = eval(*d.size).asInt();
            // Tested before the cast, which would turn a negative size into a huge one.
            if (size < 0 || static_cast<size_t>(size) > kMaxArrayElements)
                throw MelError("Array size " + std::to_string(size) + " of " + quotedVariable(d.name) +
                               " is out of range (0 to " + std::to_string(kMaxArrayElements) + ").");
            resizeArray(initial, static_cast<size_t>(size));
        }
        // The initialiser replaces the sized array, so int $a[3] = {1} has one element. It runs
        // before the name is declared: in a block, int $x = $x + 1 reads an outer $x of 4 and
        // makes a local 5.
        if (d.init) initial = eval(*d.init).convertedTo(type);
        declareHere(d.name, std::move(initial));
    }
}

// Opens no scope, so a counter first assigned in the init part belongs to the surrounding scope
// and outlives the loop. Continue still runs the step expressions, and a missing condition counts
// as true.
Interpreter::Flow Interpreter::execFor(const ForStmt& loop)
{
    for (const ExprPtr& init : loop.init) eval(*init);
    while (!loop.condition || truth(*loop.condition)) {
        const Flow flow = exec(*loop.body);
        if (flow == Flow::Break) break;
        if (flow == Flow::Return) return flow;
        for (const ExprPtr& step : loop.step) eval(*step);
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execForIn(const ForInStmt& loop)
{
    // The array expression is evaluated once and its value held, so assigning another array to the
    // variable in the body does not change what is walked.
    const Value array = eval(*loop.array);
    if (!array.isArray())
        throw MelError(std::string("\"for ... in\" needs an array, not a value of type ") + typeName(array.type()) + ".");
    for (size_t i = 0; i < array.size(); ++i) {
        // Goes through ordinary assignment: an existing variable keeps its type, a new one is
        // declared in the current scope, and the last element remains after the loop.
        assignVariable(loop.var, arrayElement(array, i));
        const Flow flow = exec(*loop.body);
        if (flow == Flow::Break) break;
        if (flow == Flow::Return) return flow;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execSwitch(const SwitchStmt& sw)
{
    const Value subject = eval(*sw.subject);
    const SwitchStmt::Case* chosen = nullptr;
    for (const SwitchStmt::Case& c : sw.cases) {
        // Labels are evaluated in order up to the first match, so later ones are not run.
        if (c.label && valuesEqual(subject, eval(*c.label))) {
            chosen = &c;
            break;
        }
    }
    // The case without a label is considered only after every label has failed, wherever it stands
    // in the switch.
    if (!chosen) {
        for (const SwitchStmt::Case& c : sw.cases) {
            if (!c.label) chosen = &c;
        }
    }
    if (!chosen) return Flow::Normal;
    // The cases share one scope and one statement list. Execution falls through into the next case
    // until a break, and sees the variables declared on the way.
    ScopeGuard scope(*this);
    const Flow flow = execBlock(sw.body, chosen->first);
    // A break ends here, while continue and return go on to the enclosing loop or procedure.
    return flow == Flow::Break ? Flow::Normal : flow;
}

} // namespace dvhost::mel
