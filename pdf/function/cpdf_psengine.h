// The PostScript calculator behind FunctionType 4: a parsed program of
// operators, numbers and nested procedures, and the operand stack it runs on.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_string8view.h"
#include "pdf/function/cpdf_function.h"

class CPDF_WordParser;

// Operator codes in the order of the calculator's operator table; codes 34
// and 35 are also the marks that make if and ifelse run procedures.
enum PDF_PSOp : int32_t {
  PDF_PSOP_ADD,
  PDF_PSOP_SUB,
  PDF_PSOP_MUL,
  PDF_PSOP_DIV,
  PDF_PSOP_IDIV,
  PDF_PSOP_MOD,
  PDF_PSOP_NEG,
  PDF_PSOP_ABS,
  PDF_PSOP_CEILING,
  PDF_PSOP_FLOOR,
  PDF_PSOP_ROUND,
  PDF_PSOP_TRUNCATE,
  PDF_PSOP_SQRT,
  PDF_PSOP_SIN,
  PDF_PSOP_COS,
  PDF_PSOP_ATAN,
  PDF_PSOP_EXP,
  PDF_PSOP_LN,
  PDF_PSOP_LOG,
  PDF_PSOP_CVI,
  PDF_PSOP_CVR,
  PDF_PSOP_EQ,
  PDF_PSOP_NE,
  PDF_PSOP_GT,
  PDF_PSOP_GE,
  PDF_PSOP_LT,
  PDF_PSOP_LE,
  PDF_PSOP_AND,
  PDF_PSOP_OR,
  PDF_PSOP_XOR,
  PDF_PSOP_NOT,
  PDF_PSOP_BITSHIFT,
  PDF_PSOP_TRUE,
  PDF_PSOP_FALSE,
  PDF_PSOP_IF,
  PDF_PSOP_IFELSE,
  PDF_PSOP_POP,
  PDF_PSOP_EXCH,
  PDF_PSOP_DUP,
  PDF_PSOP_COPY,
  PDF_PSOP_INDEX,
  PDF_PSOP_ROLL,
  PDF_PSOP_PROC,    // a nested procedure in braces
  PDF_PSOP_NUMBER,  // a number
};

class CPDF_PSEngine;

// One procedure in program order. Owns its nested procedures.
class CPDF_PSProc : public CQZ_Allocated {
 public:
  CPDF_PSProc() = default;
  ~CPDF_PSProc();
  CPDF_PSProc(const CPDF_PSProc&) = delete;
  CPDF_PSProc& operator=(const CPDF_PSProc&) = delete;

  // Reads words up to and including the "}" that closes this procedure; the
  // opening "{" is already read. False for a program that ends first, nests
  // deeper than PDF_MAX_PS_NESTING or cannot be stored.
  bool Parse(CPDF_WordParser& parser, int depth);
  // False for an if or ifelse without its procedures.
  bool Execute(CPDF_PSEngine& engine) const;

 private:
  struct Element {
    int32_t op;
    float number;
    CPDF_PSProc* proc;  // owned, PDF_PSOP_PROC only
  };
  bool Add(int32_t op, float number, CPDF_PSProc* proc);
  bool IsProcAt(int32_t index) const { return index >= 0 && elements_[index].op == PDF_PSOP_PROC; }

  CQZ_TypedArray<Element> elements_;
};

// The operand stack of one evaluation; short-lived, on the caller's stack.
class CPDF_PSEngine {
 public:
  // The program text must begin with "{"; words after its closing "}" are
  // ignored. Null when it does not parse. Owned by the caller.
  static CPDF_PSProc* ParseProgram(CQZ_String8View text);

  void Reset() { count_ = 0; }
  // Dropped when the stack is full.
  void Push(float value);
  // 0 from an empty stack.
  float Pop();
  int GetCount() const { return count_; }
  // Runs one operator code (not PDF_PSOP_PROC or PDF_PSOP_NUMBER).
  void DoOperator(int32_t op);

 private:
  void DoStackOperator(int32_t op);
  void DoMathOperator(int32_t op);
  void Roll(int n, int j);

  float stack_[PDF_PS_STACK_SIZE];
  int count_ = 0;
};
