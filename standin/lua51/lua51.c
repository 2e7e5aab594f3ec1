/* The stand-in game's Lua runtime: the Lua 5.1 entry points the DLL binds, over a value stack per
   state. A loaded chunk is recorded when it is run, then read by a small part of the language
   (chunk.c). Like a 5.1 runtime it exports neither lua_getglobal (a macro in 5.1) nor lua_compare
   (5.2 and later).

   Build variants (same source):
     STANDIN_LUA_WITHOUT_SETTABLE  lacks lua_settable, an entry point the DLL needs;
     STANDIN_LUA_COMPARE           exports lua_compare in place of lua_equal, as a 5.2 runtime does. */
#define __USE_MINGW_ANSI_STDIO 1 /* C99 number text ("1e+15"), not the old runtime's "1e+015" */

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lua51_internal.h"
#include "lua51_standin.h"

#define API __declspec(dllexport)

typedef double lua_Number;
typedef ptrdiff_t lua_Integer;
typedef int (*lua_CFunction)(lua_State* L);

/* The type codes are Lua 5.1's (nil 0, boolean 1, number 3, string 4, table 5, function 6). T_NONE
   is what lua_type answers for an invalid index. */
enum { T_NONE = -1, T_NIL = 0, T_BOOLEAN = 1, T_NUMBER = 3, T_STRING = 4, T_TABLE = 5, T_FUNCTION = 6 };
enum { REGISTRY_INDEX = -10000, ENVIRON_INDEX = -10001, GLOBALS_INDEX = LUA_GLOBALSINDEX };
enum { MULTRET = LUA_MULTRET, ERR_RUN = 2 };
enum { MAX_FAULT = 256 };

/* Every allocation starts with this header and is chained into the state's list. Nothing is freed
   before lua_close, so each string a call creates lasts as long as the state. */
typedef struct Object {
    struct Object* next; /* every object of a state, freed by lua_close */
    /* Tells lua_close that the object owns key and value arrays to free as well. */
    int isTable;
} Object;

typedef struct String {
    Object header;
    size_t length;
    /* Allocated with length extra bytes, which together with this one leave room for the
       terminating zero that NewString writes. */
    char text[1];
} String;

struct Table;
struct Function;

typedef struct Value {
    int type;
    union {
        int boolean;
        lua_Number number;
        String* string;
        struct Table* table;
        struct Function* function;
    } as;
} Value;

/* Keys and values are parallel arrays in insertion order, searched linearly. There is no array
   part, so t[1] is just another key. */
typedef struct Table {
    Object header;
    Value* keys;
    Value* values;
    int count, capacity;
} Table;

typedef struct Function {
    Object header;
    lua_CFunction c;   /* null for a loaded chunk */
    String* chunkText; /* a loaded chunk's text and name */
    String* chunkName;
    int upvalueCount;
    /* Allocated with upvalueCount entries. Slot reaches them through pseudo-indices below
       GLOBALS_INDEX. */
    Value upvalues[1];
} Function;

typedef struct ChunkRun {
    String* text;
    String* name;
    /* The nargs, nresults and errfunc that lua_pcall received for this run, kept so tests can
       check them with standin_lua_chunkrun. */
    int arguments[3];
} ChunkRun;

struct lua_State {
    Value* stack;
    /* stack[base..top) is the running frame. Index 1 is stack[base], and -1 is stack[top - 1]. */
    int capacity, top, base; /* the running C function sees stack[base..top) as 1..n */
    Function* running;
    /* Held as Values so that Slot can return their addresses like any stack slot. */
    Value globals, registry;
    Object* objects;
    ChunkRun* runs;
    int runCount, runCapacity;
    int faults;
    char lastFault[MAX_FAULT];
};

/* A fault only records its message and counts. It never raises an error, so every caller goes on
   with a neutral result such as nil or no change. */
static void Fault(lua_State* L, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(L->lastFault, sizeof L->lastFault, format, args);
    va_end(args);
    ++L->faults;
}

/* calloc zeroes the object, so isTable is 0 and a Function's c is null unless the caller sets
   them. */
static void* NewObject(lua_State* L, size_t size) {
    Object* o = (Object*)calloc(1, size);
    if (o == NULL) abort();
    o->next = L->objects;
    L->objects = o;
    return o;
}

static String* NewString(lua_State* L, const char* text, size_t length) {
    String* s = (String*)NewObject(L, sizeof(String) + length);
    memcpy(s->text, text, length);
    s->text[length] = '\0';
    s->length = length;
    return s;
}

static Table* NewTable(lua_State* L) {
    Table* t = (Table*)NewObject(L, sizeof(Table));
    t->header.isTable = 1;
    return t;
}

/* An all-zero Value has type 0, T_NIL. */
static Value Nil(void) {
    Value v;
    memset(&v, 0, sizeof v);
    return v;
}

/* Where an index leads; null when it is not a valid (acceptable and occupied) index. */
static Value* Slot(lua_State* L, int index) {
    /* With base 7 and top 10, index 1 is stack[7] and -1 is stack[9]. Index 4 or -4 would fall
       outside the frame and gives null. */
    if (index > 0) return L->base + index - 1 < L->top ? &L->stack[L->base + index - 1] : NULL;
    if (index > REGISTRY_INDEX) return index != 0 && L->top + index >= L->base ? &L->stack[L->top + index] : NULL;
    if (index == GLOBALS_INDEX) return &L->globals;
    if (index == REGISTRY_INDEX) return &L->registry;
    if (index < GLOBALS_INDEX && L->running != NULL) {
        /* GLOBALS_INDEX - 1 is the first upvalue. It is valid only while a function is running and
           only up to its upvalueCount. */
        const int up = GLOBALS_INDEX - index;
        return up <= L->running->upvalueCount ? &L->running->upvalues[up - 1] : NULL;
    }
    return NULL;
}

static Value* WritableSlot(lua_State* L, int index, const char* who) {
    Value* v = Slot(L, index);
    if (v == NULL) Fault(L, "%s: invalid index %d", who, index);
    return v;
}

static void Push(lua_State* L, Value v) {
    /* The stack grows by doubling from its initial 64 slots. */
    if (L->top == L->capacity) {
        const int capacity = L->capacity * 2;
        Value* stack = (Value*)realloc(L->stack, (size_t)capacity * sizeof(Value));
        if (stack == NULL) abort();
        L->stack = stack;
        L->capacity = capacity;
    }
    L->stack[L->top++] = v;
}

static int Pop(lua_State* L, int n, const char* who) {
    if (L->top - n < L->base) {
        Fault(L, "%s: stack underflow", who);
        /* An underflow empties the frame rather than leaving top below base. */
        L->top = L->base;
        return 0;
    }
    L->top -= n;
    return 1;
}

static int RawEqual(const Value* a, const Value* b) {
    if (a->type != b->type) return 0;
    switch (a->type) {
    case T_NIL: return 1;
    case T_BOOLEAN: return a->as.boolean == b->as.boolean;
    /* Numbers compare with ==, so a NaN key never finds itself. */
    case T_NUMBER: return a->as.number == b->as.number;
    case T_STRING:
        return a->as.string->length == b->as.string->length &&
               memcmp(a->as.string->text, b->as.string->text, a->as.string->length) == 0;
    case T_TABLE: return a->as.table == b->as.table;
    default: return a->as.function == b->as.function;
    }
}

/* Returns the index of the key's entry or -1. The cost is linear in the table's size. */
static int Find(const Table* t, const Value* key) {
    for (int i = 0; i < t->count; ++i)
        if (RawEqual(&t->keys[i], key)) return i;
    return -1;
}

static Value TableGet(const Table* t, const Value* key) {
    const int i = Find(t, key);
    return i < 0 ? Nil() : t->values[i];
}

static void TableSet(lua_State* L, Table* t, const Value* key, const Value* value, const char* who) {
    if (key->type == T_NIL) {
        Fault(L, "%s: table index is nil", who);
        return;
    }
    const int i = Find(t, key);
    if (i >= 0) {
        /* Storing nil for an existing key keeps the entry with a nil value, and TableGet answers
           nil for it just as for a missing key. */
        t->values[i] = *value;
        return;
    }
    if (t->count == t->capacity) {
        /* Capacity goes 8, 16, 32, and both arrays grow together, so they always share count and
           capacity. */
        const int capacity = t->capacity == 0 ? 8 : t->capacity * 2;
        t->keys = (Value*)realloc(t->keys, (size_t)capacity * sizeof(Value));
        t->values = (Value*)realloc(t->values, (size_t)capacity * sizeof(Value));
        if (t->keys == NULL || t->values == NULL) abort();
        t->capacity = capacity;
    }
    t->keys[t->count] = *key;
    t->values[t->count] = *value;
    ++t->count;
}

static Value StringValue(lua_State* L, const char* text) {
    Value v;
    v.type = T_STRING;
    v.as.string = NewString(L, text, strlen(text));
    return v;
}

static Table* TableAt(lua_State* L, int index, const char* who) {
    Value* v = WritableSlot(L, index, who);
    if (v == NULL) return NULL;
    if (v->type != T_TABLE) {
        Fault(L, "%s: index %d holds no table", who, index);
        return NULL;
    }
    return v->as.table;
}

/* Lua 5.1's conversion of text to a number: decimal or hexadecimal, blanks around it. */
static int TextToNumber(const char* text, lua_Number* out) {
    char* end;
    lua_Number n = strtod(text, &end);
    if (end == text) return 0;
    /* When strtod stops at an x, as after the 0 of "0x1A", the text is read again in base 16.
       strtod skips leading blanks itself, and trailing ones are skipped here, so " 12 " gives 12
       but "12a" fails. */
    if (*end == 'x' || *end == 'X') n = (lua_Number)strtoul(text, &end, 16);
    while (*end == ' ' || (*end >= '\t' && *end <= '\r')) ++end;
    if (*end != '\0') return 0;
    *out = n;
    return 1;
}

/* ---- state ---------------------------------------------------------------------------------- */

API lua_State* luaL_newstate(void) {
    /* Initial stack of 64 slots, with fresh globals and registry tables. The first calloc's zeroes
       give base 0, top 0 and no running function. */
    lua_State* L = (lua_State*)calloc(1, sizeof(lua_State));
    if (L == NULL) return NULL;
    L->capacity = 64;
    L->stack = (Value*)calloc((size_t)L->capacity, sizeof(Value));
    L->globals.type = T_TABLE;
    L->globals.as.table = NewTable(L);
    L->registry.type = T_TABLE;
    L->registry.as.table = NewTable(L);
    return L;
}

API void lua_close(lua_State* L) {
    if (L == NULL) return;
    /* Frees every object through the state's list, including strings and functions still reachable
       from tables. */
    for (Object* o = L->objects; o != NULL;) {
        Object* next = o->next;
        if (o->isTable) {
            free(((Table*)o)->keys);
            free(((Table*)o)->values);
        }
        free(o);
        o = next;
    }
    free(L->runs);
    free(L->stack);
    free(L);
}

/* ---- stack ---------------------------------------------------------------------------------- */

API int lua_gettop(lua_State* L) { return L->top - L->base; }

/* A non-negative index sets the frame's size and fills new slots with nil. A negative one pops
   -(index + 1) values, so -1 changes nothing and -3 pops two. */
API void lua_settop(lua_State* L, int index) {
    if (index >= 0) {
        while (L->top < L->base + index) Push(L, Nil());
        L->top = L->base + index;
    } else {
        Pop(L, -(index + 1), "lua_settop");
    }
}

API void lua_pushvalue(lua_State* L, int index) {
    const Value* v = Slot(L, index);
    if (v == NULL) {
        Fault(L, "lua_pushvalue: invalid index %d", index);
        Push(L, Nil());
        return;
    }
    Push(L, *v);
}

/* A stack index as an absolute position; -1 when it is not one. */
static int Absolute(lua_State* L, int index) {
    const int at = index > 0 ? L->base + index - 1 : L->top + index;
    return index != 0 && index > REGISTRY_INDEX && at >= L->base && at < L->top ? at : -1;
}

API void lua_insert(lua_State* L, int index) {
    const int at = Absolute(L, index);
    if (at < 0) {
        Fault(L, "lua_insert: invalid index %d", index);
        return;
    }
    /* The top value moves down to `at` and the values from `at` up shift one slot higher. With
       stack a, b, c, inserting at 1 gives c, a, b. */
    const Value top = L->stack[L->top - 1];
    memmove(&L->stack[at + 1], &L->stack[at], (size_t)(L->top - 1 - at) * sizeof(Value));
    L->stack[at] = top;
}

API void lua_remove(lua_State* L, int index) {
    const int at = Absolute(L, index);
    if (at < 0) {
        Fault(L, "lua_remove: invalid index %d", index);
        return;
    }
    memmove(&L->stack[at], &L->stack[at + 1], (size_t)(L->top - 1 - at) * sizeof(Value));
    --L->top;
}

API void lua_replace(lua_State* L, int index) {
    const int at = Absolute(L, index);
    if (at < 0 || L->top - 1 < L->base) {
        Fault(L, "lua_replace: invalid index %d", index);
        return;
    }
    /* The top value overwrites position `at` and is popped. Replacing at -1 therefore just pops. */
    L->stack[at] = L->stack[L->top - 1];
    --L->top;
}

API int lua_type(lua_State* L, int index) {
    const Value* v = Slot(L, index);
    return v == NULL ? T_NONE : v->type;
}

API const char* lua_tolstring(lua_State* L, int index, size_t* length) {
    Value* v = Slot(L, index);
    if (v != NULL && v->type == T_NUMBER) {
        /* As 5.1 does, the number on the stack becomes its text. */
        char text[32];
        /* As in 5.1, the stack slot itself is converted, so lua_type then answers string. Any
           other type gives null and a length of 0. */
        snprintf(text, sizeof text, "%.14g", v->as.number);
        *v = StringValue(L, text);
    }
    if (v == NULL || v->type != T_STRING) {
        if (length != NULL) *length = 0;
        return NULL;
    }
    if (length != NULL) *length = v->as.string->length;
    return v->as.string->text;
}

API lua_Number lua_tonumber(lua_State* L, int index) {
    const Value* v = Slot(L, index);
    lua_Number n = 0;
    /* An invalid index and text that is not a number both give 0, the same as a real 0. */
    if (v == NULL) return 0;
    if (v->type == T_NUMBER) return v->as.number;
    if (v->type == T_STRING && TextToNumber(v->as.string->text, &n)) return n;
    return 0;
}

API int lua_toboolean(lua_State* L, int index) {
    const Value* v = Slot(L, index);
    /* Only nil and false are false. An invalid index also gives false. */
    return v != NULL && !(v->type == T_NIL || (v->type == T_BOOLEAN && !v->as.boolean));
}

API void lua_pushnil(lua_State* L) { Push(L, Nil()); }

API void lua_pushboolean(lua_State* L, int b) {
    Value v = Nil();
    v.type = T_BOOLEAN;
    v.as.boolean = b != 0;
    Push(L, v);
}

API void lua_pushnumber(lua_State* L, lua_Number n) {
    Value v = Nil();
    v.type = T_NUMBER;
    v.as.number = n;
    Push(L, v);
}

API void lua_pushinteger(lua_State* L, lua_Integer n) { lua_pushnumber(L, (lua_Number)n); }

API void lua_pushstring(lua_State* L, const char* text) {
    /* A null text pushes nil instead of a string. */
    if (text == NULL) {
        Push(L, Nil());
        return;
    }
    Push(L, StringValue(L, text));
}

API void lua_pushcclosure(lua_State* L, lua_CFunction c, int upvalues) {
    /* The closure takes the top `upvalues` values in stack order and pops them. With "a, b" on top
       and 2 upvalues, a becomes upvalue 1. */
    if (upvalues < 0 || L->top - upvalues < L->base) {
        Fault(L, "lua_pushcclosure: %d upvalues", upvalues);
        return;
    }
    Function* f = (Function*)NewObject(L, sizeof(Function) + (size_t)upvalues * sizeof(Value));
    f->c = c;
    f->upvalueCount = upvalues;
    memcpy(f->upvalues, &L->stack[L->top - upvalues], (size_t)upvalues * sizeof(Value));
    L->top -= upvalues;
    Value v = Nil();
    v.type = T_FUNCTION;
    v.as.function = f;
    Push(L, v);
}

/* Sizes are ignored; tables grow on demand in TableSet. */
API void lua_createtable(lua_State* L, int arraySize, int recordSize) {
    (void)arraySize;
    (void)recordSize;
    Value v = Nil();
    v.type = T_TABLE;
    v.as.table = NewTable(L);
    Push(L, v);
}

/* ---- tables --------------------------------------------------------------------------------- */

API void lua_getfield(lua_State* L, int index, const char* key) {
    const Table* t = TableAt(L, index, "lua_getfield");
    /* When the index holds no table, the call still pushes one nil, so the stack height changes
       the same way. */
    if (t == NULL) {
        Push(L, Nil());
        return;
    }
    const Value k = StringValue(L, key);
    Push(L, TableGet(t, &k));
}

API void lua_gettable(lua_State* L, int index) {
    const Table* t = TableAt(L, index, "lua_gettable");
    if (L->top - 1 < L->base) {
        Fault(L, "lua_gettable: no key");
        return;
    }
    /* The key on top is replaced by the value, or by nil when the index holds no table. */
    L->stack[L->top - 1] = t == NULL ? Nil() : TableGet(t, &L->stack[L->top - 1]);
}

API void lua_setfield(lua_State* L, int index, const char* key) {
    Table* t = TableAt(L, index, "lua_setfield");
    if (L->top - 1 < L->base) {
        Fault(L, "lua_setfield: no value");
        return;
    }
    if (t != NULL) {
        const Value k = StringValue(L, key);
        TableSet(L, t, &k, &L->stack[L->top - 1], "lua_setfield");
    }
    /* The value is popped even when the index holds no table, so the stack always shrinks by one. */
    Pop(L, 1, "lua_setfield");
}

/* Exported or not (see STANDIN_LUA_WITHOUT_SETTABLE), chunk.c always reaches table assignment
   through this function. */
void standin_lua_settable(lua_State* L, int index) {
    Table* t = TableAt(L, index, "lua_settable");
    if (L->top - 2 < L->base) {
        Fault(L, "lua_settable: no key and value");
        return;
    }
    if (t != NULL) TableSet(L, t, &L->stack[L->top - 2], &L->stack[L->top - 1], "lua_settable");
    Pop(L, 2, "lua_settable");
}

#ifndef STANDIN_LUA_WITHOUT_SETTABLE
API void lua_settable(lua_State* L, int index) { standin_lua_settable(L, index); }
#endif

#ifndef STANDIN_LUA_COMPARE
API int lua_equal(lua_State* L, int index1, int index2) {
    const Value* a = Slot(L, index1);
    const Value* b = Slot(L, index2);
    return a != NULL && b != NULL && RawEqual(a, b);
}
#else
API int lua_compare(lua_State* L, int index1, int index2, int op) {
    const Value* a = Slot(L, index1);
    const Value* b = Slot(L, index2);
    if (a == NULL || b == NULL) return 0;
    /* op 0 is equality, 1 less-than and 2 less-or-equal, as 5.2 numbers them. Mixed or other types
       fault and give 0. */
    if (op == 0) return RawEqual(a, b);
    if (a->type == T_NUMBER && b->type == T_NUMBER)
        return op == 1 ? a->as.number < b->as.number : a->as.number <= b->as.number;
    if (a->type == T_STRING && b->type == T_STRING) {
        /* strcmp ends at the first zero byte, so strings with embedded zeros are ordered only up
           to it. */
        const int c = strcmp(a->as.string->text, b->as.string->text);
        return op == 1 ? c < 0 : c <= 0;
    }
    Fault(L, "lua_compare: values of types %d and %d", a->type, b->type);
    return 0;
}
#endif

/* ---- loading and calling -------------------------------------------------------------------- */

API int luaL_loadbuffer(lua_State* L, const char* buffer, size_t size, const char* name) {
    /* Nothing is compiled and loading never fails. The text and name are copied into the state,
       and the chunk is parsed only when it is called. */
    Function* f = (Function*)NewObject(L, sizeof(Function));
    f->chunkText = NewString(L, buffer, size);
    f->chunkName = NewString(L, name != NULL ? name : "?", name != NULL ? strlen(name) : 1);
    Value v = Nil();
    v.type = T_FUNCTION;
    v.as.function = f;
    Push(L, v);
    return 0;
}

/* The run log doubles from 8 entries. Its entries point to strings that live until lua_close. */
static void RecordRun(lua_State* L, const Function* f, int nargs, int nresults, int errfunc) {
    if (L->runCount == L->runCapacity) {
        L->runCapacity = L->runCapacity == 0 ? 8 : L->runCapacity * 2;
        L->runs = (ChunkRun*)realloc(L->runs, (size_t)L->runCapacity * sizeof(ChunkRun));
        if (L->runs == NULL) abort();
    }
    ChunkRun* run = &L->runs[L->runCount++];
    run->text = f->chunkText;
    run->name = f->chunkName;
    run->arguments[0] = nargs;
    run->arguments[1] = nresults;
    run->arguments[2] = errfunc;
}

API int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc) {
    /* The function sits under its nargs arguments. With top 7 and nargs 2, it is at 4 and the
       arguments are at 5 and 6. */
    const int at = L->top - nargs - 1; /* the function's slot */
    if (nargs < 0 || at < L->base) {
        Fault(L, "lua_pcall: %d arguments, %d values on the stack", nargs, L->top - L->base);
        return ERR_RUN;
    }
    if (L->stack[at].type != T_FUNCTION) {
        char message[64];
        snprintf(message, sizeof message, "attempt to call a value of type %d", L->stack[at].type);
        /* Calling a non-function replaces the function and its arguments with one message and
           returns an error. */
        L->top = at;
        lua_pushstring(L, message);
        return ERR_RUN;
    }
    Function* f = L->stack[at].as.function;
    const int savedBase = L->base;
    Function* savedRunning = L->running;
    /* The callee's frame begins just above the function, so its arguments are indices 1..nargs.
       The caller's base and running function are restored afterwards. */
    L->base = at + 1;
    L->running = f;
    int results;
    if (f->c == NULL) {
        RecordRun(L, f, nargs, nresults, errfunc);
        L->top = L->base; /* a chunk's arguments are its varargs, which it does not read */
        results = standin_run_chunk(L, f->chunkText->text, f->chunkText->length);
    } else {
        /* A C function returns how many of its top values are its results. A count larger than its
           frame is faulted and treated as 0. */
        results = f->c(L);
        if (results < 0 || results > L->top - L->base) {
            Fault(L, "lua_pcall: the function returned %d results from %d values", results, L->top - L->base);
            results = 0;
        }
    }
    L->base = savedBase;
    L->running = savedRunning;
    if (results < 0) { /* the chunk's error message is on top */
        /* On error, the message on top replaces the function's slot, and everything above it goes. */
        L->stack[at] = L->stack[L->top - 1];
        L->top = at + 1;
        return ERR_RUN;
    }
    /* The results move down to the function's slot. With at 4, top 9 and 2 results, stack[7] and
       stack[8] go to 4 and 5, and top becomes 6. */
    memmove(&L->stack[at], &L->stack[L->top - results], (size_t)results * sizeof(Value));
    L->top = at + results;
    /* A fixed nresults pads with nils or cuts the surplus. LUA_MULTRET keeps them all. */
    if (nresults != MULTRET) {
        while (results < nresults) {
            Push(L, Nil());
            ++results;
        }
        L->top = at + nresults;
    }
    return 0;
}

/* Accepts any mode and reports success without doing anything. */
API int luaJIT_setmode(lua_State* L, int index, int mode) {
    (void)L;
    (void)index;
    (void)mode;
    return 1;
}

/* ---- for the stand-in game and the tests ---------------------------------------------------- */

API int standin_lua_callglobal(lua_State* L, const char* name, int nargs) {
    /* Calls a global with the top nargs values as its arguments. It returns how many results it
       left, or -1 with the error message on top. */
    if (nargs < 0 || L->top - nargs < L->base) {
        Fault(L, "standin_lua_callglobal: %d arguments", nargs);
        return -1;
    }
    lua_getfield(L, GLOBALS_INDEX, name);
    /* Move the function below its arguments. */
    const Value function = L->stack[L->top - 1];
    /* With a, b on top and the function just pushed above them, the shift gives function, a, b. */
    memmove(&L->stack[L->top - nargs], &L->stack[L->top - nargs - 1], (size_t)nargs * sizeof(Value));
    L->stack[L->top - nargs - 1] = function;
    const int before = L->top - nargs - 1;
    if (lua_pcall(L, nargs, MULTRET, 0) != 0) return -1;
    return L->top - before;
}

API int standin_lua_faultcount(lua_State* L) { return L->faults; }

API const char* standin_lua_lastfault(lua_State* L) { return L->lastFault; }

API int standin_lua_chunkrun(lua_State* L, int i, const char** text, size_t* length, const char** name,
                             int pcallArguments[3]) {
    /* Gives 0 for an index outside the recorded runs. Otherwise it gives 1 and fills each non-null
       output, whose pointers stay valid until lua_close. */
    if (i < 0 || i >= L->runCount) return 0;
    const ChunkRun* run = &L->runs[i];
    if (text != NULL) *text = run->text->text;
    if (length != NULL) *length = run->text->length;
    if (name != NULL) *name = run->name->text;
    if (pcallArguments != NULL) memcpy(pcallArguments, run->arguments, sizeof run->arguments);
    return 1;
}
