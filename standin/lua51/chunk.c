/* The stand-in runtime's reading of a chunk: a small part of Lua 5.1, enough for the scripts that scenarios and
   the game run. Statements: "local" names ["=" values], assignments to names and fields, calls; a final
   "return" list. Values: nil, true, false, numbers (a leading minus allowed), strings in ' or ", table
   constructors, names, fields (a.b, a[k]), calls (f(...), f{...}, f"...", o:m(...)) and parentheses. No operators,
   no blocks, no functions of its own. The chunk runs on the stack above its frame's base through the runtime's
   own entry points; a call's error ends the chunk with that error. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lua51_internal.h"

/* MAX_LOCALS bounds the locals of one chunk, MAX_NAME includes the terminator (longer names are
   cut to 63 characters), and MAX_TARGETS bounds both the names of one "local" statement and the
   targets of one assignment. */
enum { MAX_LOCALS = 32, MAX_NAME = 64, MAX_TARGETS = 8 };
enum { T_EOF, T_NAME, T_NUMBER, T_STRING, T_SYMBOL };

/* A local names a stack slot, not a copy. Its value stays on the stack under everything a later
   statement pushes, until the chunk returns. */
typedef struct Local {
    char name[MAX_NAME];
    /* Relative to the chunk's frame, so it is at least 1; FindLocal uses 0 to mean "no such
       local". */
    int slot; /* absolute stack index */
} Local;

/* Tokenizer and parser state for one run of standin_run_chunk, zeroed before the first Next. After
   the first error, failed stays set, and Next then yields only T_EOF, so every caller unwinds
   without pushing more. */
typedef struct Parser {
    lua_State* L;
    const char* src;
    size_t pos, length;
    size_t tokenStart; /* where the current token begins */
    int tok;          /* T_* */
    char symbol;      /* the symbol of a T_SYMBOL */
    /* Text beyond 1023 characters is dropped without an error. */
    char text[1024];  /* a name's or a string's text */
    size_t textLength;
    double number;
    Local locals[MAX_LOCALS];
    int localCount;
    int failed;
} Parser;

/* A place an expression named: a local, a global, a field (table and key pushed), a value pushed, or a call's
   results (their count). */
typedef struct Var {
    /* V_INDEXED has its table and key pushed; V_CALL has `results` values pushed. V_LOCAL and
       V_GLOBAL have pushed nothing yet, so Discharge or Assign decides what happens to the stack. */
    enum { V_LOCAL, V_GLOBAL, V_INDEXED, V_VALUE, V_CALL } kind;
    int slot;
    int results;
    char name[MAX_NAME];
} Var;

/* Only the first error pushes its message, so the message left on top is always the earliest one.
   The number in it is a byte offset into the chunk, just past the token being read. */
static void Error(Parser* P, const char* message) {
    if (P->failed) return;
    P->failed = 1;
    char text[200];
    snprintf(text, sizeof text, "[chunk]:%u: %s", (unsigned)P->pos, message);
    lua_pushstring(P->L, text);
}

/* ---- tokens */

static void SkipBlanks(Parser* P) {
    for (;;) {
        while (P->pos < P->length && strchr(" \t\r\n", P->src[P->pos]) != NULL) ++P->pos;
        /* "--" starts a comment to the end of the line. So "--5" is a comment, not a double
           negation. */
        if (P->pos + 1 < P->length && P->src[P->pos] == '-' && P->src[P->pos + 1] == '-') {
            while (P->pos < P->length && P->src[P->pos] != '\n') ++P->pos;
            continue;
        }
        return;
    }
}

static int IsNameChar(char c, int first) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (!first && c >= '0' && c <= '9');
}

/* Reads one token into P and records where it began. Table uses that position to read a name a
   second time. */
static void Next(Parser* P) {
    SkipBlanks(P);
    P->tokenStart = P->pos;
    if (P->failed || P->pos >= P->length) {
        P->tok = T_EOF;
        return;
    }
    const char c = P->src[P->pos];
    if (IsNameChar(c, 1)) {
        P->textLength = 0;
        while (P->pos < P->length && IsNameChar(P->src[P->pos], 0)) {
            if (P->textLength + 1 < sizeof P->text) P->text[P->textLength++] = P->src[P->pos];
            ++P->pos;
        }
        P->text[P->textLength] = '\0';
        P->tok = T_NAME;
    } else if (c >= '0' && c <= '9') {
        char* end;
        P->number = strtod(P->src + P->pos, &end);
        /* A number token never carries a sign; Expression handles '-'. When strtod stops at an x
           (as after the 0 of "0x1F"), the same text is read again in base 16. */
        if (end[0] == 'x' || end[0] == 'X') P->number = (double)strtoul(P->src + P->pos, &end, 16);
        P->pos = (size_t)(end - P->src);
        P->tok = T_NUMBER;
    } else if (c == '\'' || c == '"') {
        ++P->pos;
        P->textLength = 0;
        while (P->pos < P->length && P->src[P->pos] != c) {
            char ch = P->src[P->pos++];
            if (ch == '\\' && P->pos < P->length) {
                ch = P->src[P->pos++];
                ch = ch == 'n' ? '\n' : ch == 't' ? '\t' : ch;
            }
            if (P->textLength + 1 < sizeof P->text) P->text[P->textLength++] = ch;
        }
        if (P->pos >= P->length) {
            Error(P, "unfinished string");
            P->tok = T_EOF;
            return;
        }
        ++P->pos;
        P->text[P->textLength] = '\0';
        P->tok = T_STRING;
    } else if (strchr("(){}[]=,;.:-", c) != NULL) {
        ++P->pos;
        P->tok = T_SYMBOL;
        P->symbol = c;
    } else {
        Error(P, "unexpected symbol");
        P->tok = T_EOF;
    }
}

static int Is(Parser* P, char symbol) { return P->tok == T_SYMBOL && P->symbol == symbol; }
static int IsWord(Parser* P, const char* word) { return P->tok == T_NAME && strcmp(P->text, word) == 0; }

static void Expect(Parser* P, char symbol) {
    if (!Is(P, symbol)) {
        char message[32];
        snprintf(message, sizeof message, "'%c' expected", symbol);
        Error(P, message);
        return;
    }
    Next(P);
}

/* ---- values */

static int FindLocal(Parser* P, const char* name) {
    /* Searches newest first, so a later "local x" shadows an earlier one of the same name. */
    for (int i = P->localCount - 1; i >= 0; --i)
        if (strcmp(P->locals[i].name, name) == 0) return P->locals[i].slot;
    return 0;
}

/* Pushes the var's value; a call gives its first result (nil without one). */
static void Discharge(Parser* P, Var* v) {
    /* Afterwards exactly one value stands for v, on top of the stack. */
    lua_State* L = P->L;
    switch (v->kind) {
    case V_LOCAL: lua_pushvalue(L, v->slot); break;
    case V_GLOBAL: lua_getfield(L, LUA_GLOBALSINDEX, v->name); break;
    case V_INDEXED:
        /* The stack holds table, key: the key is replaced by the value and the table below it is
           removed. */
        lua_gettable(L, -2);
        lua_remove(L, -2);
        break;
    case V_VALUE: break;
    case V_CALL:
        if (v->results == 0) lua_pushnil(L);
        else lua_settop(L, -v->results);
        break;
    }
    v->kind = V_VALUE;
}

static void Expression(Parser* P);
static void Suffixed(Parser* P, Var* v);

/* The expressions of a list; the last one's results all stay when `all`. Returns how many values it pushed. */
static int ExpressionList(Parser* P, int all) {
    /* A name other than nil, true or false goes through Suffixed directly, so that when the last
       expression is a call its result count is still known. */
    int n = 0;
    for (;;) {
        if (P->tok == T_NAME && !IsWord(P, "nil") && !IsWord(P, "true") && !IsWord(P, "false")) {
            Var v;
            Suffixed(P, &v);
            if (P->failed) return n;
            /* The last expression of an `all` list keeps every result. For "a, f()" where f
               returns 3 values, it returns 1 + 3 = 4. */
            if (v.kind == V_CALL && all && !Is(P, ',')) return n + v.results;
            Discharge(P, &v);
        } else {
            Expression(P);
        }
        ++n;
        if (P->failed || !Is(P, ',')) return n;
        Next(P);
    }
}

/* Adjusts the `have` values on top to `want`. */
static void Adjust(lua_State* L, int have, int want) {
    /* Pads with nils or pops the surplus. For have 3 and want 1, settop(-3) pops 2, leaving the
       first value. */
    for (; have < want; ++have) lua_pushnil(L);
    if (have > want) lua_settop(L, -(have - want) - 1);
}

static void Call(Parser* P, Var* v, int self) {
    lua_State* L = P->L;
    /* The function's slot must be taken before the arguments are pushed. lua_pcall leaves the
       results starting at that slot, so gettop - function + 1 counts them (0 when there are none). */
    const int function = lua_gettop(L) - self; /* the function's slot; the object above it for o:m() */
    int nargs = self;
    if (Is(P, '(')) {
        Next(P);
        if (!Is(P, ')')) nargs += ExpressionList(P, 1);
        Expect(P, ')');
    } else if (Is(P, '{') || P->tok == T_STRING) {
        Expression(P);
        ++nargs;
    }
    if (P->failed) return;
    /* A call's error ends the chunk. Error is not used because the callee's message is already on
       top and must stay the reported one. */
    if (lua_pcall(L, nargs, LUA_MULTRET, 0) != 0) {
        P->failed = 1; /* its message is on top */
        return;
    }
    v->kind = V_CALL;
    v->results = lua_gettop(L) - function + 1;
}

/* Reads a primary (a name or a parenthesised expression) followed by any run of .name, [key],
   :method(...) and call suffixes. A parenthesised expression becomes a plain value, so "(f())"
   yields only f's first result. */
static void Suffixed(Parser* P, Var* v) {
    lua_State* L = P->L;
    if (Is(P, '(')) {
        Next(P);
        Expression(P);
        Expect(P, ')');
        v->kind = V_VALUE;
    } else if (P->tok == T_NAME) {
        const int slot = FindLocal(P, P->text);
        v->kind = slot ? V_LOCAL : V_GLOBAL;
        v->slot = slot;
        snprintf(v->name, sizeof v->name, "%s", P->text);
        Next(P);
    } else {
        Error(P, "unexpected symbol");
        return;
    }
    while (!P->failed) {
        if (Is(P, '.') || Is(P, '[')) {
            const int bracket = Is(P, '[');
            Discharge(P, v);
            Next(P);
            if (bracket) {
                Expression(P);
                Expect(P, ']');
            } else if (P->tok == T_NAME) {
                lua_pushstring(L, P->text);
                Next(P);
            } else {
                Error(P, "name expected");
            }
            v->kind = V_INDEXED;
        } else if (Is(P, ':')) {
            Discharge(P, v);
            Next(P);
            if (P->tok != T_NAME) {
                Error(P, "name expected");
                return;
            }
            /* For o:m(), the object is fetched once, m is looked up in it, and the two are swapped
               so the object becomes the first argument. */
            lua_getfield(L, -1, P->text); /* object, method */
            lua_insert(L, -2);            /* method, object */
            Next(P);
            Call(P, v, 1);
        } else if (Is(P, '(') || Is(P, '{') || P->tok == T_STRING) {
            Discharge(P, v);
            Call(P, v, 0);
        } else {
            return;
        }
    }
}

/* Positional entries count from 1 in order of appearance, skipping keyed ones. "{1, x = 2, 3}"
   gives [1] = 1, [2] = 3. */
static void Table(Parser* P) {
    lua_State* L = P->L;
    lua_createtable(L, 0, 0);
    Next(P);
    double index = 1;
    while (!P->failed && !Is(P, '}')) {
        if (Is(P, '[')) {
            Next(P);
            Expression(P);
            Expect(P, ']');
            Expect(P, '=');
            Expression(P);
            /* standin_lua_settable is used rather than lua_settable, so the parser still works in
               the build that exports no lua_settable. */
            standin_lua_settable(L, -3);
        } else if (P->tok == T_NAME) {
            /* "name = value" or an expression that starts with a name */
            const size_t at = P->tokenStart;
            char name[MAX_NAME];
            snprintf(name, sizeof name, "%s", P->text);
            Next(P);
            if (Is(P, '=')) {
                Next(P);
                Expression(P);
                lua_setfield(L, -2, name);
            } else {
                /* A name not followed by '=' was only the start of an expression. The parser
                   rewinds to where it began and reads it again as a positional value. */
                P->pos = at;
                Next(P);
                lua_pushnumber(L, index++);
                Expression(P);
                standin_lua_settable(L, -3);
            }
        } else {
            lua_pushnumber(L, index++);
            Expression(P);
            standin_lua_settable(L, -3);
        }
        if (Is(P, ',') || Is(P, ';')) Next(P);
        else break;
    }
    Expect(P, '}');
}

/* Pushes one value. */
static void Expression(Parser* P) {
    lua_State* L = P->L;
    /* The minus applies to the whole following expression, so "-f()" negates f's first result. A
       value that lua_tonumber cannot read as a number negates to -0. */
    if (Is(P, '-')) {
        Next(P);
        Expression(P);
        const double n = lua_tonumber(L, -1);
        lua_settop(L, -2);
        lua_pushnumber(L, -n);
    } else if (IsWord(P, "nil")) {
        lua_pushnil(L);
        Next(P);
    } else if (IsWord(P, "true") || IsWord(P, "false")) {
        lua_pushboolean(L, IsWord(P, "true"));
        Next(P);
    } else if (P->tok == T_NUMBER) {
        lua_pushnumber(L, P->number);
        Next(P);
    } else if (P->tok == T_STRING) {
        lua_pushstring(L, P->text);
        Next(P);
    } else if (Is(P, '{')) {
        Table(P);
    } else {
        Var v;
        Suffixed(P, &v);
        if (!P->failed) Discharge(P, &v);
    }
}

/* ---- statements */

static void Assign(Parser* P, Var* v) {
    lua_State* L = P->L;
    switch (v->kind) {
    /* lua_replace pops the top value into the local's slot. */
    case V_LOCAL: lua_replace(L, v->slot); break;
    case V_GLOBAL: lua_setfield(L, LUA_GLOBALSINDEX, v->name); break;
    case V_INDEXED:
        /* The stack holds table, key, value: settable pops key and value, and the settop pops the
           table. */
        standin_lua_settable(L, -3);
        lua_settop(L, -2);
        break;
    default: Error(P, "cannot assign to that"); break;
    }
}

static void Statement(Parser* P) {
    lua_State* L = P->L;
    /* "local a, b = ..." evaluates every value first, then adjusts them to the number of names.
       The adjusted values stay where they were pushed and become the new locals' slots. The last
       name gets the top value. */
    if (IsWord(P, "local")) {
        Next(P);
        int count = 0;
        char names[MAX_TARGETS][MAX_NAME];
        do {
            if (count > 0) Next(P);
            if (P->tok != T_NAME || count == MAX_TARGETS) {
                Error(P, "name expected");
                return;
            }
            snprintf(names[count++], MAX_NAME, "%s", P->text);
            Next(P);
        } while (Is(P, ','));
        int have = 0;
        if (Is(P, '=')) {
            Next(P);
            have = ExpressionList(P, 1);
        }
        if (P->failed) return;
        Adjust(L, have, count);
        for (int i = 0; i < count; ++i) {
            if (P->localCount == MAX_LOCALS) {
                Error(P, "too many locals");
                return;
            }
            Local* local = &P->locals[P->localCount++];
            snprintf(local->name, sizeof local->name, "%s", names[i]);
            /* The count values lie at the top, the first name lowest. With gettop 7 and 3 names,
               the slots are 5, 6 and 7. */
            local->slot = lua_gettop(L) - count + 1 + i;
        }
        return;
    }

    /* Every value an assignment pushes, including a field's table and key, is dropped back to base
       at the end. */
    const int base = lua_gettop(L);
    Var targets[MAX_TARGETS];
    int count = 0;
    Suffixed(P, &targets[count++]);
    if (P->failed) return;
    /* A bare call statement discards its results. A call followed by '=' falls through, and Assign
       rejects it. */
    if (targets[0].kind == V_CALL && !Is(P, '=') && !Is(P, ',')) {
        lua_settop(L, base); /* a call: its results go */
        return;
    }
    while (Is(P, ',')) {
        Next(P);
        if (count == MAX_TARGETS) {
            Error(P, "too many targets");
            return;
        }
        Suffixed(P, &targets[count]);
        if (targets[count].kind == V_INDEXED) {
            Error(P, "a field can only be assigned alone");
            return;
        }
        ++count;
    }
    /* Assign finds a field's table and key directly below that field's value. With other targets,
       their values can come between, so a field must be the only target. */
    if (count > 1 && targets[0].kind == V_INDEXED) {
        Error(P, "a field can only be assigned alone");
        return;
    }
    Expect(P, '=');
    const int have = ExpressionList(P, 1);
    if (P->failed) return;
    Adjust(L, have, count);
    /* Targets are assigned from last to first, because the last target's value is the one on top. */
    for (int i = count - 1; i >= 0 && !P->failed; --i) Assign(P, &targets[i]);
    lua_settop(L, base);
}

/* Returns -1 with an error message on top, 0 when the chunk ends without "return", or the number
   of returned values left on top. A return list may end in a call whose results all count, and
   "return" must be the last statement. */
int standin_run_chunk(lua_State* L, const char* text, size_t length) {
    Parser P;
    memset(&P, 0, sizeof P);
    P.L = L;
    P.src = text;
    P.length = length;
    Next(&P);
    while (!P.failed && P.tok != T_EOF && !IsWord(&P, "return")) {
        Statement(&P);
        if (Is(&P, ';')) Next(&P);
    }
    if (P.failed) return -1;
    if (P.tok == T_EOF) return 0;
    Next(&P);
    int results = 0;
    if (P.tok != T_EOF && !Is(&P, ';')) results = ExpressionList(&P, 1);
    if (Is(&P, ';')) Next(&P);
    if (!P.failed && P.tok != T_EOF) Error(&P, "'<eof>' expected after return");
    if (P.failed) return -1;
    return results;
}
