/*
 * Parses calculator programs and runs them on a small stack of floats. ParseProgram turns the text
 * into a tree of CPDF_PSProc, where each element is an operator code, a number or a nested
 * procedure. Execute walks the elements in order, handles numbers and conditionals itself and
 * passes other operators to the engine, which pops operands and pushes results. CPDF_PSFunc keeps
 * the parsed tree and makes a new engine for each call, so the tree is only read during
 * evaluation.
 */
#include "pdf/function/cpdf_psengine.h"

#include <cmath>

#include "base/qz_parsenumber.h"
#include "base/qz_round.h"
#include "pdf/object/cpdf_object.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/parser/cpdf_wordparser.h"

namespace {

// Names in operator-code order.
const char* const kOperatorNames[] = {
    "add",   "sub",   "mul",      "div",  "idiv",     "mod",  "neg",   "abs", "ceiling",
    "floor", "round", "truncate", "sqrt", "sin",      "cos",  "atan",  "exp", "ln",
    "log",   "cvi",   "cvr",      "eq",   "ne",       "gt",   "ge",    "lt",  "le",
    "and",   "or",    "xor",      "not",  "bitshift", "true", "false", "if",  "ifelse",
    "pop",   "exch",  "dup",      "copy", "index",    "roll",
};
// Checks the number of names, not their order; a name in the wrong place would silently run
// another operator.
static_assert(sizeof(kOperatorNames) / sizeof(kOperatorNames[0]) == PDF_PSOP_PROC,
              "one name per operator code");

// The index in the table is the operator code. -1 makes Parse read the word as a number.
int32_t FindOperator(CQZ_String8View word) {
  for (int32_t op = 0; op < PDF_PSOP_PROC; ++op)
    if (word == CQZ_String8View(kOperatorNames[op])) return op;
  return -1;
}

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr double kDegreesPerRadian = 57.29577791868204;

}  // namespace

CPDF_PSProc::~CPDF_PSProc() {
  // proc is null for operators and numbers, where delete does nothing; nested procedures free
  // their own children in turn.
  for (int32_t i = 0; i < elements_.GetSize(); ++i) delete elements_[i].proc;
}

bool CPDF_PSProc::Add(int32_t op, float number, CPDF_PSProc* proc) {
  return elements_.Add(Element{op, number, proc});
}

bool CPDF_PSProc::Parse(CPDF_WordParser& parser, int depth) {
  for (;;) {
    CQZ_String8View word = parser.GetWord();
    if (word.IsEmpty()) return false;
    if (word == "}") return true;
    if (word == "{") {
      // The outermost procedure has depth 0, so at most 64 levels nest. Execute and the destructor
      // recurse over the same tree and share this bound.
      if (depth + 1 >= PDF_MAX_PS_NESTING) return false;
      auto* proc = new CPDF_PSProc;
      if (!proc) return false;
      // Added before it is parsed, so that this procedure already owns it if the parse fails.
      if (!Add(PDF_PSOP_PROC, 0, proc)) {
        delete proc;
        return false;
      }
      if (!proc->Parse(parser, depth + 1)) return false;
      continue;
    }
    int32_t op = FindOperator(word);
    bool added =
        op >= 0 ? Add(op, 0, nullptr) : Add(PDF_PSOP_NUMBER, QZ_StringToFloat(word), nullptr);
    if (!added) return false;
  }
}

// In "{ 0.5 gt { 1 } { 0 } ifelse }" the procedures are elements 2 and 3 and ifelse is element 4.
// For input 0.8, gt pushes 1, ifelse pops it and runs element 2, i - 2; a 0 would run element 3, i
// - 1.
bool CPDF_PSProc::Execute(CPDF_PSEngine& engine) const {
  for (int32_t i = 0; i < elements_.GetSize(); ++i) {
    const Element& element = elements_[i];
    switch (element.op) {
      case PDF_PSOP_PROC:
        break;  // run by the if or ifelse after it
      case PDF_PSOP_NUMBER:
        engine.Push(element.number);
        break;
      case PDF_PSOP_IF:
        if (!IsProcAt(i - 1)) return false;
        // The condition is truncated first, so 0.5 counts as false.
        if (QZ_Truncate(engine.Pop()) != 0) elements_[i - 1].proc->Execute(engine);
        break;
      case PDF_PSOP_IFELSE:
        if (!IsProcAt(i - 1) || !IsProcAt(i - 2)) return false;
        if (QZ_Truncate(engine.Pop()) != 0)
          elements_[i - 2].proc->Execute(engine);
        else
          elements_[i - 1].proc->Execute(engine);
        break;
      default:
        engine.DoOperator(element.op);
        break;
    }
  }
  return true;
}

CPDF_PSProc* CPDF_PSEngine::ParseProgram(CQZ_String8View text) {
  CPDF_WordParser parser(text);
  if (parser.GetWord() != "{") return nullptr;
  auto* program = new CPDF_PSProc;
  if (program && !program->Parse(parser, 0)) {
    delete program;
    return nullptr;
  }
  return program;
}

void CPDF_PSEngine::Push(float value) {
  if (count_ < PDF_PS_STACK_SIZE) stack_[count_++] = value;
}

float CPDF_PSEngine::Pop() { return count_ > 0 ? stack_[--count_] : 0; }

// true and false take no operands, but DoMathOperator starts with a pop, so they must go to the
// stack operators although their codes lie below PDF_PSOP_POP.
void CPDF_PSEngine::DoOperator(int32_t op) {
  if (op >= PDF_PSOP_POP || op == PDF_PSOP_TRUE || op == PDF_PSOP_FALSE)
    DoStackOperator(op);
  else
    DoMathOperator(op);
}

void CPDF_PSEngine::DoStackOperator(int32_t op) {
  switch (op) {
    case PDF_PSOP_TRUE:
      Push(1);
      break;
    case PDF_PSOP_FALSE:
      Push(0);
      break;
    case PDF_PSOP_POP:
      Pop();
      break;
    case PDF_PSOP_EXCH: {
      float a = Pop();
      float b = Pop();
      Push(a);
      Push(b);
      break;
    }
    case PDF_PSOP_DUP: {
      float a = Pop();
      Push(a);
      Push(a);
      break;
    }
    case PDF_PSOP_COPY: {
      // Only values on the stack can be copied, and only while they fit.
      int n = QZ_Truncate(Pop());
      // n itself is already popped and not counted. Testing n against count_ first keeps the sum
      // from overflowing. On 1 2 3, n = 2 gives 1 2 3 2 3.
      if (n < 0 || n > count_ || n + count_ > PDF_PS_STACK_SIZE) break;
      for (int i = 0; i < n; ++i) stack_[count_ + i] = stack_[count_ - n + i];
      count_ += n;
      break;
    }
    case PDF_PSOP_INDEX: {
      // Below the bottom of the stack reads 0, as a pop does.
      int n = QZ_Truncate(Pop());
      // Index 0 is the top: on 5 6 7, n = 2 reads the 5.
      Push(n >= 0 && n < count_ ? stack_[count_ - 1 - n] : 0);
      break;
    }
    case PDF_PSOP_ROLL: {
      int j = QZ_Truncate(Pop());
      int n = QZ_Truncate(Pop());
      Roll(n, j);
      break;
    }
  }
}

// Rotates the top n values j steps toward the top; a negative j turns the
// other way. n is limited to the stack.
void CPDF_PSEngine::Roll(int n, int j) {
  if (n > count_) n = count_;
  if (n <= 0) return;
  // The remainder keeps the sign of j, so adding n brings it into 0 to n - 1. With three values a
  // b c, j = 1 gives c a b; j = -1 becomes 2 and gives b c a.
  j %= n;
  if (j < 0) j += n;
  if (j == 0) return;
  float* base = stack_ + count_ - n;
  float rotated[PDF_PS_STACK_SIZE];
  for (int i = 0; i < n; ++i) rotated[(i + j) % n] = base[i];
  for (int i = 0; i < n; ++i) base[i] = rotated[i];
}

void CPDF_PSEngine::DoMathOperator(int32_t op) {
  // a is the top of the stack. One-operand operators must return from this first switch, or the
  // pop of b below would take a value that is not theirs.
  float a = Pop();
  switch (op) {
    case PDF_PSOP_NEG:
      return Push(-a);
    case PDF_PSOP_ABS:
      return Push(std::fabs(a));
    case PDF_PSOP_CEILING:
      return Push(std::ceil(a));
    case PDF_PSOP_FLOOR:
      return Push(std::floor(a));
    case PDF_PSOP_ROUND:
      return Push(static_cast<float>(QZ_Round(a)));
    // Values on the stack are always floats, so cvi just drops the fraction and cvr changes
    // nothing.
    case PDF_PSOP_TRUNCATE:
    case PDF_PSOP_CVI:
      return Push(std::trunc(a));
    case PDF_PSOP_CVR:
      return Push(a);
    case PDF_PSOP_SQRT:
      return Push(std::sqrt(a));
    case PDF_PSOP_SIN:
      return Push(std::sin(a * kRadiansPerDegree));
    case PDF_PSOP_COS:
      return Push(std::cos(a * kRadiansPerDegree));
    case PDF_PSOP_LN:
      return Push(std::log(a));
    case PDF_PSOP_LOG:
      return Push(std::log10(a));
    case PDF_PSOP_NOT:
      return Push(QZ_Truncate(a) == 0 ? 1 : 0);
    default:
      break;
  }
  // b was pushed before a, so it is the left operand: 7 2 sub gives 5.
  float b = Pop();
  // Integer operators work on 64 bits so that no 32-bit operand overflows.
  int64_t ia = QZ_Truncate(a);
  int64_t ib = QZ_Truncate(b);
  switch (op) {
    case PDF_PSOP_ADD:
      return Push(b + a);
    case PDF_PSOP_SUB:
      return Push(b - a);
    case PDF_PSOP_MUL:
      return Push(b * a);
    case PDF_PSOP_DIV:
      return Push(b / a);
    case PDF_PSOP_IDIV:
      // A zero divisor gives 0, as an integer division by zero is undefined. Otherwise C++ rounds
      // toward zero: -7 and 2 give -3 here and -1 for mod.
      return Push(ia == 0 ? 0 : static_cast<float>(ib / ia));
    case PDF_PSOP_MOD:
      return Push(ia == 0 ? 0 : static_cast<float>(ib % ia));
    case PDF_PSOP_ATAN: {
      double degrees =
          std::atan2(static_cast<double>(b), static_cast<double>(a)) * kDegreesPerRadian;
      // atan2 returns -180 to 180 degrees; negative angles move up a full turn, so -1 0 atan gives
      // 270 instead of -90.
      return Push(static_cast<float>(degrees < 0 ? degrees + 360 : degrees));
    }
    case PDF_PSOP_EXP:
      return Push(std::pow(b, a));
    case PDF_PSOP_EQ:
      return Push(b == a);
    case PDF_PSOP_NE:
      return Push(b != a);
    case PDF_PSOP_GT:
      return Push(b > a);
    case PDF_PSOP_GE:
      return Push(b >= a);
    case PDF_PSOP_LT:
      return Push(b < a);
    case PDF_PSOP_LE:
      return Push(b <= a);
    case PDF_PSOP_AND:
      return Push(static_cast<float>(ib & ia));
    case PDF_PSOP_OR:
      return Push(static_cast<float>(ib | ia));
    case PDF_PSOP_XOR:
      return Push(static_cast<float>(ib ^ ia));
    case PDF_PSOP_BITSHIFT: {
      // A shift by 32 or more leaves nothing (left) or the sign (right).
      auto value = static_cast<int32_t>(ib);
      if (ia >= 32) return Push(0);
      // Shifted as unsigned so that bits may move into the sign: 1 shifted by 31 gives
      // -2147483648.
      if (ia >= 0)
        return Push(static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(value) << ia)));
      if (ia <= -32) return Push(value < 0 ? -1 : 0);
      // ia is -31 to -1 here, so the shift count is valid; -8 shifted by -1 gives -4.
      return Push(static_cast<float>(value >> -ia));
    }
    default:
      break;
  }
}

CPDF_PSFunc::~CPDF_PSFunc() { delete program_; }

bool CPDF_PSFunc::v_Init(const CPDF_Object* object, LoadContext&) {
  CPDF_StreamReader text;
  text.LoadStream(object, false, 0, false);
  // The view's length is an int32_t, so longer text cannot be passed on. The parsed elements hold
  // codes and numbers rather than text, so they outlive the reader.
  if (text.GetSize() > INT32_MAX) return false;
  program_ = CPDF_PSEngine::ParseProgram(
      CQZ_String8View(text.GetData(), static_cast<int32_t>(text.GetSize())));
  return program_ != nullptr;
}

bool CPDF_PSFunc::v_Call(const float* inputs, float* outputs) const {
  CPDF_PSEngine engine;
  for (int i = 0; i < inputs_; ++i) engine.Push(inputs[i]);
  // Too few values fail the call; surplus ones below the results are ignored.
  if (!program_->Execute(engine) || engine.GetCount() < outputs_) return false;
  // The last output is on top, so the array fills from the end: 9 1 2 with two outputs gives 1 and
  // 2.
  for (int j = outputs_ - 1; j >= 0; --j) outputs[j] = engine.Pop();
  return true;
}
