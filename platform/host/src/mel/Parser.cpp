/*
 * Builds a syntax tree from MEL text by recursive descent, with one method per grammar rule. parse
 * makes a Parser that keeps the current token loaded in m_tok; a rule looks at it, consumes what
 * it accepts and returns the node it built. Statements hand over to simple, which chooses between
 * a command, whose words are read in the lexer's word mode, and an expression, which descends from
 * assignment through the binary levels to primary. Text in backquotes gets a parser of its own on
 * the same text, sharing the nesting counter. The first error ends the parse as a SyntaxError.
 */
#include "mel/Parser.h"

#include <cctype>
#include <utility>

namespace dvhost::mel {

const char* opText(Op op)
{
    switch (op) {
    case Op::Add: return "+";
    case Op::Subtract: return "-";
    case Op::Multiply: return "*";
    case Op::Divide: return "/";
    case Op::Modulo: return "%";
    case Op::Cross: return "^";
    case Op::Equal: return "==";
    case Op::NotEqual: return "!=";
    case Op::Less: return "<";
    case Op::LessEqual: return "<=";
    case Op::Greater: return ">";
    case Op::GreaterEqual: return ">=";
    case Op::And: return "&&";
    case Op::Or: return "||";
    case Op::Negate: return "-";
    case Op::Not: return "!";
    case Op::Assign: return "=";
    }
    return "?";
}

namespace {

// matrix is listed so that typeName can refuse it with its own message rather than have it read as
// a command name.
bool isTypeName(const std::string& word)
{
    return word == "int" || word == "float" || word == "string" || word == "vector" || word == "matrix";
}

class Parser {
public:
    // Keeps references to file and depth and a view of the text, so all three must outlive the
    // parser. depth belongs to the caller, so that parsers for nested backquotes add to one count.
    Parser(std::string_view text, size_t begin, size_t end, int line, const std::string& file, int& depth)
        : m_text(text), m_lex(text, begin, end, line), m_file(file), m_depth(depth)
    {
        // The rules expect their first token to be loaded already.
        advance();
    }

    // program := { procDef | statement } END
    std::unique_ptr<Program> program()
    {
        auto result = std::make_unique<Program>();
        // Procedures and statements may be mixed in the text, but they are collected in separate
        // lists, each in source order.
        while (m_tok.kind != Tok::End) {
            if (startsProcDef()) result->procs.push_back(procDef());
            else result->statements.push_back(statement());
        }
        return result;
    }

    // backquoted := simple END  (the text between backquotes)
    ExprPtr backquoted(int line)
    {
        // The error names the line of the opening backquote, since the end token could lie on a
        // later one.
        if (m_tok.kind == Tok::End) throw SyntaxError(line, "Syntax error: empty ` ` (backquote).");
        ExprPtr e = simple();
        // One trailing ';' is allowed; a second command after it is an error at the check below.
        if (m_tok.kind == Tok::Semicolon) advance();
        if (m_tok.kind != Tok::End) unexpected("end of ` ` (backquote)");
        return e;
    }

private:
    // ---- token helpers ----

    void advance() { m_tok = m_lex.next(); }

    bool check(Tok kind) const { return m_tok.kind == kind; }
    bool checkWord(const char* word) const { return m_tok.kind == Tok::Ident && m_tok.text == word; }

    bool accept(Tok kind)
    {
        if (!check(kind)) return false;
        advance();
        return true;
    }

    void expect(Tok kind, const char* what)
    {
        if (!check(kind)) unexpected(what);
        advance();
    }

    // The closing token of a construct opened by `opener`, as Lua's check_match
    // does it: when it is missing on a later line than the opener, the error
    // also names the line the construct opened on, which is where to look.
    void expect(Tok kind, const char* what, const Token& opener)
    {
        expectClosing(kind, what, opener);
        advance();
    }

    // The same without reading past the closing token: inside command arguments
    // what follows it is read in command mode.
    void expectClosing(Tok kind, const char* what, const Token& opener) const
    {
        if (check(kind)) return;
        if (m_tok.line == opener.line) unexpected(what);
        throw SyntaxError(m_tok.line, "Syntax error: unexpected \"" + describe(m_tok) + "\" (expected " + what +
                                          " to close \"" + opener.text + "\" opened at line " +
                                          std::to_string(opener.line) + ").");
    }

    [[noreturn]] void unexpected(const char* expected) const
    {
        throw SyntaxError(m_tok.line, "Syntax error: unexpected \"" + describe(m_tok) + "\" (expected " + expected + ").");
    }

    // The token after the current one, without consuming anything.
    Token peekNext() const
    {
        // The copied lexer moves on while m_lex stays. It reads in expression mode, and a
        // malformed next token throws here already.
        Lexer copy = m_lex;
        return copy.next();
    }

    // Counts levels of recursion for as long as it lives, so deeply nested text ends in a
    // SyntaxError and not in stack overflow. The counter is shared with the parsers of enclosing
    // backquotes.
    struct Nesting {
        Nesting(Parser& parser, int line) : depth(parser.m_depth)
        {
            if (++depth > kMaxNesting) {
                // A constructor that throws gets no destructor call, so the level is given back by
                // hand.
                --depth;
                throw SyntaxError(line, "Syntax error: nesting too deep (more than " + std::to_string(kMaxNesting) + " levels).");
            }
        }
        ~Nesting() { --depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        int& depth;
    };

    // ---- procedures ----

    bool startsProcDef() const
    {
        if (checkWord("proc")) return true;
        if (!checkWord("global")) return false;
        // global also starts a variable declaration; only the next word tells the two apart.
        const Token next = peekNext();
        return next.kind == Tok::Ident && next.text == "proc";
    }

    // type := 'int' | 'float' | 'string' | 'vector'
    Type typeName()
    {
        // A copy, because advance overwrites m_tok and the word is still needed after it.
        const Token t = m_tok;
        if (t.kind != Tok::Ident || !isTypeName(t.text)) unexpected("a type");
        if (t.text == "matrix") throw SyntaxError(t.line, "Syntax error: matrix variables are not supported.");
        advance();
        if (t.text == "int") return Type::Int;
        if (t.text == "float") return Type::Float;
        if (t.text == "string") return Type::String;
        return Type::Vector;
    }

    // arrayMark := '[' ']'
    bool arrayMark()
    {
        if (!accept(Tok::LBracket)) return false;
        expect(Tok::RBracket, "\"]\"");
        return true;
    }

    // procDef := ['global'] 'proc' [type [arrayMark]] NAME '(' [param {',' param}] ')' block
    // param   := type VARIABLE [arrayMark]
    std::shared_ptr<const ProcDef> procDef()
    {
        auto def = std::make_shared<ProcDef>();
        def->file = m_file;
        def->line = m_tok.line;
        def->global = checkWord("global");
        if (def->global) advance();
        advance(); // 'proc'
        // An identifier here is the return type if it names a type, otherwise the procedure's
        // name; without a type, returnType stays as ProcDef sets it.
        if (m_tok.kind == Tok::Ident && isTypeName(m_tok.text)) {
            const Type element = typeName();
            def->returnType = arrayMark() ? Value::arrayType(element) : element;
        }
        if (!check(Tok::Ident)) unexpected("a procedure name");
        def->name = m_tok.text;
        advance();
        // Kept before the parenthesis is consumed, so a missing ')' can be reported with the line
        // it opened on.
        const Token open = m_tok;
        expect(Tok::LParen, "\"(\"");
        if (!check(Tok::RParen)) {
            do {
                const Type element = typeName();
                if (!check(Tok::Variable)) unexpected("a parameter variable");
                Param param{m_tok.text, element};
                advance();
                // The brackets follow the name, so the element type has to be turned into the
                // array type afterwards.
                if (arrayMark()) param.type = Value::arrayType(element);
                // Each parameter is compared with those before it: proc f(int $a, float $a) fails
                // at the second $a.
                for (const Param& other : def->params) {
                    if (other.name == param.name)
                        throw SyntaxError(m_tok.line, "Syntax error: parameter \"$" + param.name + "\" is declared twice.");
                }
                def->params.push_back(std::move(param));
            } while (accept(Tok::Comma));
        }
        expect(Tok::RParen, "\")\"", open);
        if (!check(Tok::LBrace)) unexpected("\"{\"");
        // Lets returnStatement check values against the declared type. Procedures do not nest, so
        // null is enough to go back to.
        m_proc = def.get();
        def->body = block();
        m_proc = nullptr;
        return def;
    }

    // ---- statements ----

    // statement := ';' | block | if | while | do | for | switch | jump | return
    //            | declaration ';' | simple ';'
    StmtPtr statement()
    {
        // Covers nested blocks and bodies, since each of them comes back through statement.
        Nesting nesting(*this, m_tok.line);
        const int line = m_tok.line;
        // A lone ';' becomes an empty block, so a body such as the one in while ($x); still has a
        // node.
        if (accept(Tok::Semicolon)) return std::make_unique<BlockStmt>(line);
        if (check(Tok::LBrace)) return block();
        if (check(Tok::RBrace)) unexpected("a statement");
        if (m_tok.kind == Tok::Ident) {
            // Refers to m_tok's text, so it is good only until the next advance; the jump kind is
            // worked out before that.
            const std::string& word = m_tok.text;
            if (word == "if") return ifStatement();
            if (word == "while") return whileStatement();
            if (word == "do") return doStatement();
            if (word == "for") return forStatement();
            if (word == "switch") return switchStatement();
            if (word == "break" || word == "continue") {
                const StmtKind kind = word == "break" ? StmtKind::Break : StmtKind::Continue;
                // break needs a loop or a switch, continue a loop; both counts are kept by
                // loopBody and switchStatement.
                if ((kind == StmtKind::Break ? m_breakable : m_loops) == 0)
                    throw SyntaxError(line, "Syntax error: \"" + word + "\" outside of a loop" +
                                                (kind == StmtKind::Break ? " or switch." : "."));
                advance();
                endOfStatement();
                return std::make_unique<JumpStmt>(kind, line);
            }
            if (word == "return") return returnStatement();
            // statement meets a procedure only inside a block or body, as program takes those at
            // the top level.
            if (word == "proc" || (word == "global" && peekNext().text == "proc"))
                throw SyntaxError(line, "Syntax error: procedures can only be defined at the top level of a text.");
            if (word == "global" || isTypeName(word)) {
                StmtPtr decl = declaration();
                endOfStatement();
                return decl;
            }
            // Without this a stray else or case would be read as a command of that name.
            if (word == "else" || word == "case" || word == "default" || word == "in") unexpected("a statement");
        }
        auto stmt = std::make_unique<ExprStmt>(line, simple());
        endOfStatement();
        return stmt;
    }

    // A statement ends with ';'; before '}' or the end of the text it may be left out.
    void endOfStatement()
    {
        if (accept(Tok::Semicolon)) return;
        // The '}' is left for block, which needs it to end its loop.
        if (check(Tok::RBrace) || check(Tok::End)) return;
        unexpected("\";\"");
    }

    // block := '{' { statement } '}'
    std::unique_ptr<BlockStmt> block()
    {
        auto result = std::make_unique<BlockStmt>(m_tok.line);
        const Token open = m_tok;
        expect(Tok::LBrace, "\"{\"");
        while (!check(Tok::RBrace)) {
            // At the end of the text this throws, naming the line the block opened on; statement
            // would only complain of a missing value.
            if (check(Tok::End)) expectClosing(Tok::RBrace, "\"}\"", open);
            result->body.push_back(statement());
        }
        advance();
        return result;
    }

    // condition := '(' expr ')'
    ExprPtr condition()
    {
        const Token open = m_tok;
        expect(Tok::LParen, "\"(\"");
        ExprPtr e = expression();
        expect(Tok::RParen, "\")\"", open);
        return e;
    }

    // if := 'if' condition statement ['else' statement]
    StmtPtr ifStatement()
    {
        const int line = m_tok.line;
        advance();
        ExprPtr cond = condition();
        StmtPtr then = statement();
        StmtPtr otherwise;
        // An else goes to the nearest if: in if ($a) if ($b) f; else g; the inner call sees the
        // else first.
        if (checkWord("else")) {
            advance();
            otherwise = statement();
        }
        return std::make_unique<IfStmt>(line, std::move(cond), std::move(then), std::move(otherwise));
    }

    // Raises both counts only while the body is read, so break and continue are accepted in it and
    // judged by the outer loops again after it.
    StmtPtr loopBody()
    {
        ++m_loops;
        ++m_breakable;
        StmtPtr body = statement();
        --m_loops;
        --m_breakable;
        return body;
    }

    // while := 'while' condition statement
    StmtPtr whileStatement()
    {
        const int line = m_tok.line;
        advance();
        ExprPtr cond = condition();
        StmtPtr body = loopBody();
        return std::make_unique<LoopStmt>(StmtKind::While, line, std::move(cond), std::move(body));
    }

    // do := 'do' statement 'while' condition ';'
    StmtPtr doStatement()
    {
        const int line = m_tok.line;
        advance();
        StmtPtr body = loopBody();
        if (!checkWord("while")) unexpected("\"while\"");
        advance();
        ExprPtr cond = condition();
        endOfStatement();
        return std::make_unique<LoopStmt>(StmtKind::DoWhile, line, std::move(cond), std::move(body));
    }

    // for := 'for' '(' VARIABLE 'in' expr ')' statement
    //      | 'for' '(' [exprList] ';' [expr] ';' [exprList] ')' statement
    // exprList := expr {',' expr}
    StmtPtr forStatement()
    {
        const int line = m_tok.line;
        advance();
        const Token open = m_tok;
        expect(Tok::LParen, "\"(\"");
        if (check(Tok::Variable)) {
            // for ($i = 0; ...) starts with a variable as well, so the token after it decides
            // between the two forms.
            const Token next = peekNext();
            if (next.kind == Tok::Ident && next.text == "in") {
                std::string var = m_tok.text;
                advance();
                advance();
                ExprPtr array = expression();
                expect(Tok::RParen, "\")\"", open);
                StmtPtr body = loopBody();
                return std::make_unique<ForInStmt>(line, std::move(var), std::move(array), std::move(body));
            }
        }
        auto loop = std::make_unique<ForStmt>(line);
        // Any of the three parts may be left out; for (;;) leaves both lists empty and sets no
        // condition.
        if (!check(Tok::Semicolon)) loop->init = expressionList();
        expect(Tok::Semicolon, "\";\"");
        if (!check(Tok::Semicolon)) loop->condition = expression();
        expect(Tok::Semicolon, "\";\"");
        if (!check(Tok::RParen)) loop->step = expressionList();
        expect(Tok::RParen, "\")\"", open);
        loop->body = loopBody();
        return loop;
    }

    std::vector<ExprPtr> expressionList()
    {
        std::vector<ExprPtr> list;
        do list.push_back(expression());
        while (accept(Tok::Comma));
        return list;
    }

    // switch := 'switch' condition '{' { ('case' expr ':' | 'default' ':') { statement } } '}'
    StmtPtr switchStatement()
    {
        const int line = m_tok.line;
        advance();
        auto sw = std::make_unique<SwitchStmt>(line, condition());
        const Token open = m_tok;
        expect(Tok::LBrace, "\"{\"");
        // Only break is enabled: continue inside a switch still needs a loop around it.
        ++m_breakable;
        bool seenDefault = false;
        while (!check(Tok::RBrace)) {
            if (check(Tok::End)) expectClosing(Tok::RBrace, "\"}\"", open);
            if (checkWord("case") || checkWord("default")) {
                const int caseLine = m_tok.line;
                const bool isDefault = checkWord("default");
                advance();
                ExprPtr label;
                if (isDefault) {
                    if (seenDefault) throw SyntaxError(caseLine, "Syntax error: more than one \"default\" in a switch.");
                    seenDefault = true;
                } else {
                    label = expression();
                }
                expect(Tok::Colon, "\":\"");
                // Statements of all cases share one flat list and a label records where its own
                // begin. case 1: a; b; case 2: c; gives starts 0 and 2, and labels in a row share
                // one start. The default label has no expression.
                sw->cases.push_back({std::move(label), sw->body.size(), caseLine});
                continue;
            }
            // Statements before the first label would belong to no case.
            if (sw->cases.empty()) unexpected("\"case\" or \"default\"");
            sw->body.push_back(statement());
        }
        --m_breakable;
        advance();
        return sw;
    }

    // return := 'return' [expr] ';'
    StmtPtr returnStatement()
    {
        const int line = m_tok.line;
        // m_proc is set only while procDef reads a body, so null means top-level code.
        if (!m_proc) throw SyntaxError(line, "Syntax error: \"return\" outside of a procedure.");
        advance();
        ExprPtr value;
        // The same tokens that endOfStatement accepts mark a return without a value.
        if (!check(Tok::Semicolon) && !check(Tok::RBrace) && !check(Tok::End)) value = expression();
        if (value && m_proc->returnType == Type::None)
            throw SyntaxError(line, "Syntax error: procedure \"" + m_proc->name + "\" is declared to return nothing, so \"return\" takes no value.");
        // Both mismatches are found while parsing, before the script runs. The name is qualified
        // because the member typeName hides the free function.
        if (!value && m_proc->returnType != Type::None)
            throw SyntaxError(line, "Syntax error: procedure \"" + m_proc->name + "\" must return a value of type " +
                                        ::dvhost::mel::typeName(m_proc->returnType) + ".");
        endOfStatement();
        return std::make_unique<ReturnStmt>(line, std::move(value));
    }

    // declaration := ['global'] type declarator {',' declarator}
    // declarator  := VARIABLE ['[' [expr] ']'] ['=' expr]
    StmtPtr declaration()
    {
        const int line = m_tok.line;
        const bool global = checkWord("global");
        if (global) advance();
        // The element type is shared by the whole list, while brackets belong to one variable: int
        // $a, $b[3]; declares an int and an array.
        const Type type = typeName();
        auto decl = std::make_unique<DeclStmt>(line, global, type);
        do {
            if (!check(Tok::Variable)) unexpected("a variable name");
            Declarator d;
            d.name = m_tok.text;
            d.line = m_tok.line;
            advance();
            const Token open = m_tok;
            if (accept(Tok::LBracket)) {
                d.array = true;
                // $a[] is an array with no size expression; d.size is left unset.
                if (!check(Tok::RBracket)) d.size = expression();
                expect(Tok::RBracket, "\"]\"", open);
            }
            if (accept(Tok::Assign)) d.init = expression();
            decl->vars.push_back(std::move(d));
        } while (accept(Tok::Comma));
        return decl;
    }

    // simple := command | expr
    // A name not directly followed by '(' starts a command: "name(1)" is a
    // function call, "name (1)" a command with one argument, as in MEL.
    ExprPtr simple()
    {
        // The lexer stands right behind the name, so peekChar sees whether '(' touches it. Words
        // such as true and off are values and go to expression.
        if (m_tok.kind == Tok::Ident && m_lex.peekChar() != '(' && !isConstant(m_tok.text)) return command();
        return expression();
    }

    // command := NAME { word }
    // word    := FLAG | WORD | STRING | VARIABLE ['[' expr ']'] ['.' axis] | '(' expr ')'
    //          | BACKQUOTE | '{' [list] '}' | '<<' expr ',' expr ',' expr '>>'
    ExprPtr command()
    {
        // m_tok holds the name and the lexer stands behind it, so nothing past the name has been
        // consumed in expression mode yet.
        const Token name = m_tok;
        auto call = std::make_unique<CallExpr>(name.line, name.text, true);
        // End of the last argument, so the label leaves out blanks and comments in front of the
        // ';'.
        size_t end = name.end;
        for (;;) {
            Token w = m_lex.nextWord();
            CallArg arg;
            switch (w.kind) {
            case Tok::Word:
            case Tok::Flag: {
                bool isInt = false;
                int intValue = 0;
                double floatValue = 0;
                Value value(w.text);
                // A number word gets a numeric value but keeps its spelling in arg.text: 2e3 is
                // the float 2000 with the text "2e3". Flags are not tried.
                if (w.kind == Tok::Word && wordIsNumber(w.text, isInt, intValue, floatValue))
                    value = isInt ? Value(intValue) : Value(floatValue);
                arg.value = std::make_unique<LiteralExpr>(w.line, std::move(value));
                arg.bareWord = true;
                arg.flag = w.kind == Tok::Flag;
                arg.text = w.text;
                end = w.end;
                break;
            }
            case Tok::String:
                arg.value = std::make_unique<LiteralExpr>(w.line, Value(w.text));
                end = w.end;
                break;
            case Tok::Backquote:
                // m_lex has already read to the closing backquote, so the next word follows
                // directly.
                arg.value = backquote(w);
                end = w.end;
                break;
            case Tok::Variable:
                // The shared helpers start from m_tok and leave it on the last token they used,
                // whose end then closes the argument.
                m_tok = w;
                arg.value = commandVariable();
                end = m_tok.end;
                break;
            case Tok::LParen:
            case Tok::LBrace:
            case Tok::VectorOpen: {
                m_tok = w;
                Nesting nesting(*this, w.line);
                // The closing token is the last one read, so the text after it is still there for
                // nextWord: in f (1) -x 2, -x comes out as a flag.
                arg.value = w.kind == Tok::LParen ? parenthesized() : w.kind == Tok::LBrace ? arrayLiteral() : vectorLiteral();
                end = m_tok.end;
                break;
            }
            default:
                // ';', '}', ')' or the end: the command ends here; the statement checks what follows.
                m_tok = w;
                // Source text from the name to the last argument, such as "setAttr pCube1.tx 3";
                // it serves as the label of the undo step.
                call->label = trimmed(m_text.substr(name.begin, end - name.begin));
                return call;
            }
            call->args.push_back(std::move(arg));
        }
    }

    static std::string trimmed(std::string_view s)
    {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        return std::string(s);
    }

    // A variable among command words: its index and axis only when written
    // directly after it ("$a[1]", "$v.x"); the word after it is read in command mode.
    ExprPtr commandVariable()
    {
        const Token var = m_tok;
        ExprPtr e = std::make_unique<VariableExpr>(var.line, var.text);
        // No blank may come between: in f $a [1] the [1] is read as a word of its own.
        if (m_lex.peekChar() == '[') {
            advance(); // '['
            const Token open = m_tok;
            advance();
            ExprPtr index = expression();
            // Not read past, so peekChar below looks at the character right behind the ']'.
            expectClosing(Tok::RBracket, "\"]\"", open);
            e = std::make_unique<IndexExpr>(var.line, var.text, std::move(index));
        }
        if (m_lex.peekChar() == '.') {
            advance(); // '.'
            m_tok = m_lex.next();
            e = component(std::move(e));
        }
        return e;
    }

    // axis := 'x' | 'y' | 'z'  (current token)
    ExprPtr component(ExprPtr base)
    {
        // x, y and z are adjacent letters, so subtracting 'x' gives the component 0, 1 or 2. The
        // token is left for the caller to pass.
        if (m_tok.kind != Tok::Ident || m_tok.text.size() != 1 || m_tok.text[0] < 'x' || m_tok.text[0] > 'z')
            unexpected("x, y or z after \".\"");
        // Read before base is moved: the order in which arguments are evaluated is not fixed.
        const int line = base->line;
        return std::make_unique<ComponentExpr>(line, std::move(base), m_tok.text[0] - 'x');
    }

    ExprPtr backquote(const Token& token)
    {
        // Works on the whole text with offsets just inside the backquotes, so labels and line
        // numbers stay those of the whole text. The new parser has no procedure or loop around it
        // but shares the nesting count.
        Parser inner(m_text, token.begin + 1, token.end - 1, token.line, m_file, m_depth);
        return inner.backquoted(token.line);
    }

    // ---- expressions ----

    static bool isConstant(const std::string& word)
    {
        return word == "true" || word == "false" || word == "on" || word == "off" || word == "yes" || word == "no";
    }

    // expr := assignment
    ExprPtr expression() { return assignment(); }

    static bool isAssignable(const Expr& e) { return e.kind == ExprKind::Variable || e.kind == ExprKind::Index; }

    // assignment := ternary [('=' | '+=' | '-=' | '*=' | '/=') assignment]
    ExprPtr assignment()
    {
        // Parentheses, indexes, arguments and array elements all come back through here, so this
        // one guard bounds their nesting.
        Nesting nesting(*this, m_tok.line);
        ExprPtr lhs = ternary();
        Op op;
        // AssignExpr carries the arithmetic operator of a compound form: $a += 2 is stored with
        // Op::Add, a plain = with Op::Assign.
        switch (m_tok.kind) {
        case Tok::Assign: op = Op::Assign; break;
        case Tok::PlusAssign: op = Op::Add; break;
        case Tok::MinusAssign: op = Op::Subtract; break;
        case Tok::StarAssign: op = Op::Multiply; break;
        case Tok::SlashAssign: op = Op::Divide; break;
        default: return lhs;
        }
        // Tested apart from isAssignable to say why $v.x = 1 is refused.
        if (lhs->kind == ExprKind::Component)
            throw SyntaxError(m_tok.line, "Syntax error: a vector component cannot be assigned; assign the whole vector.");
        if (!isAssignable(*lhs)) unexpected("a variable before the assignment");
        const int line = m_tok.line;
        advance();
        // Recursing on the right groups $a = $b = 1 as $a = ($b = 1).
        ExprPtr rhs = assignment();
        return std::make_unique<AssignExpr>(line, op, std::move(lhs), std::move(rhs));
    }

    // ternary := or ['?' assignment ':' ternary]
    ExprPtr ternary()
    {
        ExprPtr cond = logicalOr();
        if (!check(Tok::Question)) return cond;
        const int line = m_tok.line;
        Nesting nesting(*this, line); // "a ? b : c ? d : ..." recurses once per '?'
        advance();
        ExprPtr then = assignment();
        expect(Tok::Colon, "\":\"");
        ExprPtr otherwise = ternary();
        return std::make_unique<TernaryExpr>(line, std::move(cond), std::move(then), std::move(otherwise));
    }

    // A chain "a + b + c ..." is parsed in a loop, but the tree it builds is as
    // deep as the chain is long, and evaluating and freeing it recurse through
    // every level: the operators of the chains in progress count against a limit.
    struct Chain {
        // total is the parser's running count, start its value on entry; the destructor puts it
        // back, so finished chains no longer count. In 1 + 2 * 3 the * chain starts at 1 and
        // reaches 2; in (1 + 2) * 3 the inner one is back at 0 before the * is counted.
        explicit Chain(Parser& parser) : total(parser.m_chained), start(parser.m_chained) {}
        ~Chain() { total = start; }
        Chain(const Chain&) = delete;
        Chain& operator=(const Chain&) = delete;
        void add(int line)
        {
            if (++total > kMaxOperatorChain)
                throw SyntaxError(line, "Syntax error: expression too long (more than " + std::to_string(kMaxOperatorChain) +
                                            " operators in a row); split it over several statements.");
        }
        int& total;
        const int start;
    };

    // next is the rule that binds one step tighter and reads both operands; ops maps the tokens of
    // this level to tree operators.
    template <class Next>
    ExprPtr leftAssociative(Next next, std::initializer_list<std::pair<Tok, Op>> ops)
    {
        Chain chain(*this);
        ExprPtr lhs = (this->*next)();
        for (;;) {
            const std::pair<Tok, Op>* found = nullptr;
            for (const auto& entry : ops) {
                if (entry.first == m_tok.kind) found = &entry;
            }
            // A token of another level ends the chain and is left for the caller.
            if (!found) return lhs;
            const int line = m_tok.line;
            chain.add(line);
            advance();
            ExprPtr rhs = (this->*next)();
            // The tree so far becomes the left operand, so 8 - 3 - 2 is (8 - 3) - 2.
            lhs = std::make_unique<BinaryExpr>(line, found->second, std::move(lhs), std::move(rhs));
        }
    }

    // or := and {'||' and}
    ExprPtr logicalOr() { return leftAssociative(&Parser::logicalAnd, {{Tok::OrOr, Op::Or}}); }
    // and := equality {'&&' equality}
    ExprPtr logicalAnd() { return leftAssociative(&Parser::equality, {{Tok::AndAnd, Op::And}}); }
    // equality := relational {('==' | '!=') relational}
    ExprPtr equality()
    {
        return leftAssociative(&Parser::relational, {{Tok::Equal, Op::Equal}, {Tok::NotEqual, Op::NotEqual}});
    }
    // relational := additive {('<' | '<=' | '>' | '>=') additive}
    ExprPtr relational()
    {
        return leftAssociative(&Parser::additive, {{Tok::Less, Op::Less},
                                                   {Tok::LessEqual, Op::LessEqual},
                                                   {Tok::Greater, Op::Greater},
                                                   {Tok::GreaterEqual, Op::GreaterEqual}});
    }
    // additive := multiplicative {('+' | '-') multiplicative}
    ExprPtr additive()
    {
        return leftAssociative(&Parser::multiplicative, {{Tok::Plus, Op::Add}, {Tok::Minus, Op::Subtract}});
    }
    // multiplicative := unary {('*' | '/' | '%' | '^') unary}
    ExprPtr multiplicative()
    {
        return leftAssociative(&Parser::unary, {{Tok::Star, Op::Multiply},
                                                {Tok::Slash, Op::Divide},
                                                {Tok::Percent, Op::Modulo},
                                                {Tok::Caret, Op::Cross}});
    }

    // unary := ('-' | '!' | '+') unary | ('++' | '--') postfix | postfix
    ExprPtr unary()
    {
        const int line = m_tok.line;
        if (check(Tok::Minus) || check(Tok::Not) || check(Tok::Plus)) {
            // - - - 1 recurses once per sign without passing through assignment, so it needs its
            // own guard.
            Nesting nesting(*this, line);
            const Tok op = m_tok.kind;
            advance();
            ExprPtr operand = unary();
            if (op == Tok::Plus) return operand;
            return std::make_unique<UnaryExpr>(line, op == Tok::Minus ? Op::Negate : Op::Not, std::move(operand));
        }
        if (check(Tok::PlusPlus) || check(Tok::MinusMinus)) {
            const bool increment = check(Tok::PlusPlus);
            advance();
            ExprPtr target = postfix();
            // ++$a++ fails here, since the inner $a++ is no longer a variable.
            if (!isAssignable(*target)) unexpected("a variable after ++ or --");
            return std::make_unique<IncDecExpr>(line, increment, true, std::move(target));
        }
        return postfix();
    }

    // postfix := primary ['++' | '--']
    ExprPtr postfix()
    {
        ExprPtr e = primary();
        // On anything else the ++ is left unread, and a caller reports it as an unexpected token.
        if ((check(Tok::PlusPlus) || check(Tok::MinusMinus)) && isAssignable(*e)) {
            const bool increment = check(Tok::PlusPlus);
            const int line = m_tok.line;
            advance();
            return std::make_unique<IncDecExpr>(line, increment, false, std::move(e));
        }
        return e;
    }

    // primary := INT | FLOAT | STRING | variable | '(' expr ')' | '{' [list] '}'
    //          | '<<' expr ',' expr ',' expr '>>' | BACKQUOTE | NAME '(' [args] ')' | constant
    // variable := VARIABLE ['[' expr ']'] ['.' axis]
    ExprPtr primary()
    {
        const Token t = m_tok;
        switch (t.kind) {
        case Tok::Int: advance(); return std::make_unique<LiteralExpr>(t.line, Value(t.intValue));
        case Tok::Float: advance(); return std::make_unique<LiteralExpr>(t.line, Value(t.floatValue));
        case Tok::String: advance(); return std::make_unique<LiteralExpr>(t.line, Value(t.text));
        case Tok::Backquote: {
            // m_tok is still the backquote token while the inner parser runs, so it has to be
            // passed afterwards.
            ExprPtr e = backquote(t);
            advance();
            return e;
        }
        case Tok::Variable: {
            advance();
            ExprPtr e = std::make_unique<VariableExpr>(t.line, t.text);
            const Token open = m_tok;
            // Unlike in command words, blanks before the '[' are allowed here.
            if (accept(Tok::LBracket)) {
                ExprPtr index = expression();
                expect(Tok::RBracket, "\"]\"", open);
                e = std::make_unique<IndexExpr>(t.line, t.text, std::move(index));
            }
            if (accept(Tok::Dot)) {
                e = component(std::move(e));
                advance();
            }
            return e;
        }
        case Tok::LParen: {
            ExprPtr e = parenthesized();
            advance();
            return e;
        }
        case Tok::LBrace: {
            ExprPtr e = arrayLiteral();
            advance();
            return e;
        }
        case Tok::VectorOpen: {
            ExprPtr e = vectorLiteral();
            advance();
            return e;
        }
        case Tok::Ident:
            if (isConstant(t.text)) {
                advance();
                return std::make_unique<LiteralExpr>(t.line, Value(t.text == "true" || t.text == "on" || t.text == "yes"));
            }
            // In an expression a name must be a call, and a blank before the '(' does not matter:
            // 1 + f (2) calls f.
            if (peekNext().kind == Tok::LParen) return functionCall();
            break;
        default: break;
        }
        unexpected("a value");
    }

    // The constructs below start at their opening token and stop at their closing
    // one without reading past it, so command arguments can use them too.

    // '(' expr ')'
    ExprPtr parenthesized()
    {
        const Token open = m_tok;
        advance();
        ExprPtr e = expression();
        expectClosing(Tok::RParen, "\")\"", open);
        return e;
    }

    // '{' [expr {',' expr}] '}'
    ExprPtr arrayLiteral()
    {
        auto array = std::make_unique<ArrayLiteralExpr>(m_tok.line);
        const Token open = m_tok;
        advance();
        // {} is allowed and gives an array with no elements.
        if (!check(Tok::RBrace)) {
            do array->elements.push_back(expression());
            while (accept(Tok::Comma));
        }
        expectClosing(Tok::RBrace, "\"}\" or \",\"", open);
        return array;
    }

    // '<<' ternary ',' ternary ',' ternary '>>'
    ExprPtr vectorLiteral()
    {
        auto vec = std::make_unique<VectorLiteralExpr>(m_tok.line);
        const Token open = m_tok;
        advance();
        // Exactly three components; a missing comma is reported with that rule in the message.
        for (int i = 0; i < 3; ++i) {
            if (i > 0) expect(Tok::Comma, "\",\" (a vector has three components)");
            // ternary, not expression: an assignment inside a vector needs parentheses.
            vec->components[i] = ternary();
        }
        expectClosing(Tok::VectorClose, "\">>\"", open);
        return vec;
    }

    // functionCall := NAME '(' [expr {',' expr}] ')'
    ExprPtr functionCall()
    {
        const Token name = m_tok;
        auto call = std::make_unique<CallExpr>(name.line, name.text, false);
        advance();
        const Token open = m_tok;
        expect(Tok::LParen, "\"(\"");
        if (!check(Tok::RParen)) {
            do {
                CallArg arg;
                arg.value = expression();
                call->args.push_back(std::move(arg));
            } while (accept(Tok::Comma));
        }
        // Not consumed yet, because the label below needs the end of the ')' from m_tok.
        expectClosing(Tok::RParen, "\")\" or \",\"", open);
        call->label = std::string(m_text.substr(name.begin, m_tok.end - name.begin));
        advance();
        return call;
    }

    // The whole text, also in parsers for backquotes, because token offsets refer to it.
    std::string_view m_text;
    Lexer m_lex;
    const std::string& m_file;
    int& m_depth;
    int m_chained = 0; // operators of the chains being parsed, outermost first
    Token m_tok;
    const ProcDef* m_proc = nullptr; // the procedure whose body is being read
    int m_loops = 0;     // enclosing loops (continue)
    int m_breakable = 0; // enclosing loops and switches (break)
};

} // namespace

std::unique_ptr<Program> parse(std::string_view text, const std::string& file, int firstLine)
{
    // One count for this text and its backquotes; it starts anew with each call.
    int depth = 0;
    Parser parser(text, 0, text.size(), firstLine, file, depth);
    return parser.program();
}

} // namespace dvhost::mel
