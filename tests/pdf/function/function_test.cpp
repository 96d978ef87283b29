/*
 * Loads sampled, exponential, stitching and calculator functions from PDF object text, checks what
 * they evaluate to or that they are refused, and runs the PostScript calculator on its own.
 * Function tests go from LoadFirst to Evaluate, and calculator tests go through RunProgram; most
 * results end in ExpectNear. Failures travel as values: a null function, an empty vector, or the
 * markers -999 and -998. The table kPrograms is run twice, once against hand values and once
 * against an external interpreter, so an entry must be valid PostScript for both.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pdf/function/cpdf_function.h"
#include "pdf/function/cpdf_psengine.h"
#include "tests/pdf/page/resource_test_support.h"

namespace {

using resource_test::Object;
using resource_test::Objects;
using resource_test::StreamObject;

// Takes the function from object 1; further objects in the text are there only to be referred to.
// Null means the definition was refused, which is what the rejection tests check.
std::unique_ptr<CPDF_Function> LoadFirst(const std::string& text) {
  Objects objects(text);
  // The function keeps no pointer into the objects once loaded.
  return std::unique_ptr<CPDF_Function>(CPDF_Function::Load(objects.Get(1)));
}

// A failed Call comes back as an empty vector, so tests can check for refusal with empty(). The
// buffer has room for the largest output count, whatever the function declares.
std::vector<float> Evaluate(const CPDF_Function& function, std::vector<float> inputs) {
  float outputs[PDF_MAX_FUNCTION_OUTPUTS];
  int count = -1;
  if (!function.Call(inputs.data(), static_cast<int>(inputs.size()), outputs, count)) return {};
  return std::vector<float>(outputs, outputs + count);
}

// The size check leaves only this helper, not the calling test, and keeps the loop from reading
// past the shorter vector. NaN is near nothing, so results that may be NaN need their own
// comparison.
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected,
                const std::string& what, float tolerance = 1e-4f) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what;
}

TEST(PdfFunction, RejectsMalformedAndHostileDefinitions) {
  // 201 opening and 201 closing braces: the text is balanced, so a missing brace cannot be what
  // gets it refused.
  const std::string nested_braces = "{" + std::string(200, '{') + std::string(201, '}');
  const char* refused[] = {
      "<< /FunctionType 1 /Domain [0 1] >>",
      "<< /FunctionType 2 /N 1 >>",              // no Domain
      "<< /FunctionType 2 /Domain [0] /N 1 >>",  // Domain too short
      "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>",  // no stream
      "<< /FunctionType 2 /Domain [0 1 0 1] /N 1 >>",  // two inputs of an exponential
      "<< /FunctionType 3 /Domain [0 1] >>",           // no Functions
      "<< /FunctionType 3 /Domain [0 1] /Functions [] >>",
      "<< /FunctionType 3 /Domain [0 1] /Functions [<< /FunctionType 9 /Domain [0 1] >>] >>",
      "<< /FunctionType 3 /Domain [0 1] /Functions [<< /FunctionType 2 /Domain [0 1 0 1] /N 1 >>] "
      ">>",
  };
  for (const char* dict : refused) EXPECT_FALSE(LoadFirst(Object(1, dict))) << dict;

  const std::string sampled = " /FunctionType 0 /Domain [0 1] /Range [0 1]";
  // Each pair is a stream dictionary and its data. The four sizes of 65536 multiply to 2 to the
  // 64th, which wraps to 0 in 64-bit arithmetic, so a size check made after a plain multiplication
  // would see a tiny table.
  const std::pair<std::string, std::string> streams[] = {
      {sampled + " /Size [2] /BitsPerSample 0", "ab"},
      {sampled + " /Size [2] /BitsPerSample 33", "ab"},
      {sampled + " /Size [0] /BitsPerSample 8", "ab"},
      {sampled + " /BitsPerSample 8", "ab"},  // no Size
      {" /FunctionType 0 /Domain [0 1 0 1 0 1 0 1] /Range [0 1] /Size [65536 65536 65536 65536]"
       " /BitsPerSample 8",
       "ab"},  // a Size product beyond any table
      {" /FunctionType 4 /Domain [0 1] /Range [0 1]", "2 1 sub}"},
      {" /FunctionType 4 /Domain [0 1] /Range [0 1]", "{2 1 sub"},
      {" /FunctionType 4 /Domain [0 1] /Range [0 1]", "{ {1} {2} ifelse"},
      {" /FunctionType 4 /Domain [0 1] /Range [0 1]", nested_braces},
      {" /FunctionType 4 /Domain [0 1] /Range [0 1]", ""},
  };
  for (const auto& s : streams)
    EXPECT_FALSE(LoadFirst(StreamObject(1, s.first, s.second)))
        << s.first << s.second.substr(0, 20);
}

TEST(PdfFunction, SelfReferenceIsBounded) {
  // A stitching function that contains itself ten times at every level would
  // be loaded ten to the sixteenth times without a node budget.
  std::string self = "<< /FunctionType 3 /Domain [0 1] /Encode [0 1] /Functions [";
  for (int i = 0; i < 10; ++i) self += " 1 0 R";
  self += "] >>";
  // The result alone would not show a runaway load that is refused in the end, so the time is
  // bounded as well.
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(LoadFirst(Object(1, self)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Here the loop runs through two objects, and neither of them names itself directly.
  EXPECT_FALSE(LoadFirst(Object(1, "<< /FunctionType 3 /Domain [0 1] /Functions [2 0 R] >>") +
                         Object(2, "<< /FunctionType 3 /Domain [0 1] /Functions [1 0 R] >>")));
}

TEST(PdfFunction, DomainAndRangeClamp) {
  // With N 1 and neither C0 nor C1 the function returns its input, so any difference between input
  // and result comes from clamping. 400 becomes 360 by the Domain and then 300 by the Range.
  auto function = LoadFirst(Object(1, "<< /FunctionType 2 /Domain [0 360] /Range [0 300] /N 1 >>"));
  ASSERT_TRUE(function);
  ExpectNear(Evaluate(*function, {400}), {300}, "input clamped to 360, output to 300");
  ExpectNear(Evaluate(*function, {-5}), {0}, "input clamped to 0");
  ExpectNear(Evaluate(*function, {120}), {120}, "inside");
  EXPECT_TRUE(Evaluate(*function, {1, 2}).empty()) << "wrong input count";

  auto limited = LoadFirst(Object(1, "<< /FunctionType 2 /Domain [0 2] /Range [0 1] /N 1 >>"));
  ASSERT_TRUE(limited);
  ExpectNear(Evaluate(*limited, {1.2f}), {1}, "Range [0 1] never gives 1.2");

  // A Range shorter than the outputs clamps only the outputs it covers.
  auto partial = LoadFirst(
      Object(1, "<< /FunctionType 2 /Domain [0 1] /Range [0 0.5] /C0 [0 0] /C1 [1 1] /N 1 >>"));
  ASSERT_TRUE(partial);
  // Both outputs are 0.8 before clamping. The only Range pair cuts the first to 0.5, and the
  // second has no pair and stays.
  ExpectNear(Evaluate(*partial, {0.8f}), {0.5f, 0.8f}, "first output clamped only");

  // NaN inputs take the Domain minimum; NaN results become 0.
  auto root = LoadFirst(Object(1, "<< /FunctionType 2 /Domain [-1 1] /N 0.5 >>"));
  ASSERT_TRUE(root);
  // -0.25 lies inside the Domain and reaches the power unchanged; its square root is NaN, which
  // must come out as 0.
  ExpectNear(Evaluate(*root, {-0.25f}), {0}, "pow of a negative base");
}

// Each output is C0 + x^N * (C1 - C0). In the last case C1 is one entry short and the missing one
// counts as 0: 0.5 + 0.25 * (0 - 0.5) = 0.375. The case before it shows that three Range pairs do
// not turn one output into three.
TEST(PdfFunction, Exponential) {
  struct Case {
    const char* dict;
    float x;
    std::vector<float> expected;
  } cases[] = {
      {"<< /FunctionType 2 /Domain [0 1] /N 2 >>", 0.5f, {0.25f}},  // no C0/C1: x^N
      {"<< /FunctionType 2 /Domain [0 1] /Range [0 1 0 1 0 1] /N 2 >>", 0.5f, {0.25f}},
      {"<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0.5] /C1 [0 1] /N 1 >>",
       0.25f,
       {0.75f, 0.25f, 0.375f}},
  };
  for (const Case& c : cases) {
    auto function = LoadFirst(Object(1, c.dict));
    ASSERT_TRUE(function) << c.dict;
    ExpectNear(Evaluate(*function, {c.x}), c.expected, c.dict);
  }
}

// An input is mapped by Encode to a place in the table, interpolated between neighbouring samples
// and mapped by Decode to the output. In the third case 0.25 lands at 0.5 between samples 0 and 1:
// the first output reads 64 of 255 and is decoded from 1 down to 0, giving about 0.749. In the
// two-input case the result is 0 + 0x20 + 0x40 = 96 of 255, about 0.376; full bilinear weighting
// would also use 0xff and give about 0.438.
TEST(PdfFunction, SampledTables) {
  struct Case {
    std::string dict;
    // Data with zero bytes is built with an explicit length, because a string made from the bare
    // literal would end at the first zero. Samples are packed high bits first across bytes: 00 0f
    // ff holds the 12-bit values 000 and fff.
    std::string samples;
    std::vector<float> inputs;
    std::vector<float> expected;
  } cases[] = {
      {"/Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8",
       std::string("\x00\xff", 2),
       {0.5f},
       {0.5f}},
      {"/Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8",
       std::string("\x00\xff", 2),
       {1},
       {1}},
      {"/Domain [0 1] /Range [0 1 0 1] /Size [3] /BitsPerSample 8 /Decode [1 0 0 2]",
       std::string("\x00\x00\x80\x40\xff\x80", 6),
       {0.25f},
       {1 - 0.25f, 0.25f}},
      // Two inputs: each dimension interpolates against the base sample.
      {"/Domain [0 1 0 1] /Range [0 1] /Size [2 2] /BitsPerSample 8",
       std::string("\x00\x40\x80\xff", 4),
       {0.5f, 0.5f},
       {(0x20 + 0x40) / 255.0f}},
      {"/Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 4", "\x0f", {0.5f}, {0.5f}},
      {"/Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 12",
       std::string("\x00\x0f\xff", 3),
       {1},
       {1}},
      {"/Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 32",
       std::string(4, '\0') + "\xff\xff\xff\xff",
       {1},
       {1}},
      // Encode picks the second half of the table.
      {"/Domain [0 1] /Range [0 1] /Size [3] /Encode [1 2] /BitsPerSample 8",
       std::string("\x00\x00\xff", 3),
       {0.5f},
       {0.5f}},
      // Data shorter than the table reads zeros past its end.
      {"/Domain [0 1] /Range [0 1] /Size [4] /BitsPerSample 8", "\xff", {1}, {0}},
      // A cell whose first corner is in the data and whose next is past it.
      {"/Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8", "\xff", {0.5f}, {0.5f}},
  };
  for (const Case& c : cases) {
    auto function = LoadFirst(StreamObject(1, "/FunctionType 0 " + c.dict, c.samples));
    ASSERT_TRUE(function) << c.dict;
    // The tolerance is wider than usual because 8-bit samples cannot hold the exact values: 64 /
    // 255 is 0.251 where 0.25 is expected.
    ExpectNear(Evaluate(*function, c.inputs), c.expected, c.dict, 2e-3f);
  }
}

TEST(PdfFunction, StitchingPicksTheSubFunctionRightOfABound) {
  const std::string linear = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
  const std::string wide = "<< /FunctionType 2 /Domain [0 1] /C0 [5 5 5 5] /C1 [6 6 6 6] /N 1 >>";
  auto function = LoadFirst(Object(1,
                                   "<< /FunctionType 3 /Domain [0 2] /Bounds [1] /Encode [0 1 1 0]"
                                   " /Functions [" +
                                       linear + " " + linear + "] >>"));
  ASSERT_TRUE(function);
  ExpectNear(Evaluate(*function, {0.5f}), {0.5f}, "first part");
  ExpectNear(Evaluate(*function, {1}), {1}, "the bound itself: second part, encoded 1 to 0");
  // The second Encode pair runs backwards: 1.75 lies three quarters of the way from 1 to 2 and is
  // handed on as 1 - 0.75 = 0.25.
  ExpectNear(Evaluate(*function, {1.75f}), {0.25f}, "second part");
  ExpectNear(Evaluate(*function, {2}), {0}, "the Domain maximum: last part");

  // Sub-functions with more outputs than the first give only the first's count.
  auto mixed = LoadFirst(Object(1,
                                "<< /FunctionType 3 /Domain [0 2] /Bounds [1] /Encode [0 1 0 1]"
                                " /Functions [" +
                                    linear + " " + wide + "] >>"));
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->CountOutputs(), 1);
  // 1.5 is halfway through the second part, so the wide function gives 5.5 four times and only one
  // value is kept.
  ExpectNear(Evaluate(*mixed, {1.5f}), {5.5f}, "first output of the wider function");

  // An empty part of the Domain does not divide by zero.
  auto degenerate = LoadFirst(Object(
      1, "<< /FunctionType 3 /Domain [0.5 0.5] /Encode [0.25 1] /Functions [" + linear + "] >>"));
  ASSERT_TRUE(degenerate);
  // The only part runs from 0.5 to 0.5 and has no width to scale by, so the input takes the lower
  // Encode value, 0.25, which the linear function returns as it is.
  ExpectNear(Evaluate(*degenerate, {0.5f}), {0.25f}, "encode minimum");
}

// Runs a calculator program on the given inputs and returns the stack.
std::vector<float> RunProgram(const std::string& program, const std::vector<float>& inputs) {
  std::unique_ptr<CPDF_PSProc> proc(CPDF_PSEngine::ParseProgram(
      CQZ_String8View(program.data(), static_cast<int32_t>(program.size()))));
  // -999 marks a program that does not parse and -998 one that fails while running, so a test can
  // tell the two apart.
  if (!proc) return {-999};
  CPDF_PSEngine engine;
  for (float x : inputs) engine.Push(x);
  if (!proc->Execute(engine)) return {-998};
  std::vector<float> stack(engine.GetCount());
  // Pop gives the top of the stack first, so the vector is filled from its end and reads bottom to
  // top. Testing before the decrement lets the unsigned index stop at 0 without wrapping.
  for (size_t i = stack.size(); i-- > 0;) stack[i] = engine.Pop();
  return stack;
}

// Inputs are pushed in order, the last one on top; expected lists the whole stack afterwards,
// bottom first.
struct ProgramCase {
  std::string program;
  std::vector<float> inputs;
  std::vector<float> expected;
};

// Programs whose results the PostScript interpreter of the oracle agrees on.
const ProgramCase kPrograms[] = {
    {"{2 1 sub}", {}, {1}},
    {"{3 2 idiv}", {}, {1}},
    {"{-7 2 mod}", {}, {-1}},
    {"{7 -2 idiv 7 3 mod}", {}, {-3, 1}},
    {"{30 sin 60 cos}", {}, {0.5f, 0.5f}},
    {"{0 -1 atan 1 1 atan -1 0 atan}", {}, {180, 45, 270}},
    {"{1 2 3 3 1 roll}", {}, {3, 1, 2}},
    {"{1 2 3 3 -1 roll}", {}, {2, 3, 1}},
    {"{1 2 3 2 copy}", {}, {1, 2, 3, 2, 3}},
    {"{1 2 3 2 index}", {}, {1, 2, 3, 1}},
    {"{1 2 exch 5 dup pop}", {}, {2, 1, 5}},
    {"{2 0.5 exp 100 log 1 ln}", {}, {1.41421f, 2, 0}},
    {"{-3.7 abs 3.2 ceiling -3.2 floor 2.5 round -3.7 truncate -3.7 cvi 4 cvr}",
     {},
     {3.7f, 4, -4, 3, -3, -3, 4}},
    {"{4 sqrt 3 neg 1 4 div 3 4 mul 1.5 2.25 add}", {}, {2, -3, 0.25f, 12, 3.75f}},
    {"{1 2 lt {10} {20} ifelse 5 3 gt {7} if 5 3 lt {8} if}", {}, {10, 7}},
    {"{1 1 eq 1 2 ne 2 1 ge 1 2 le 2 1 gt 2 1 lt 1 2 eq}", {}, {1, 1, 1, 1, 1, 0, 0}},
    {"{12 10 and 12 10 or 12 10 xor 1 3 bitshift 16 -2 bitshift}", {}, {8, 14, 6, 8, 4}},
    {"{true false 1 2 lt not}", {}, {1, 0, 0}},
    {"{dup 0.5 gt {1 exch sub} if 2 mul}", {0.8f}, {0.4f}},
    {"{exch dup mul exch dup mul add sqrt}", {3, 4}, {5}},
};

TEST(PdfPSEngine, HandValues) {
  for (const ProgramCase& c : kPrograms)
    ExpectNear(RunProgram(c.program, c.inputs), c.expected, c.program);
  // These stay out of kPrograms because standard PostScript would raise an error or answer
  // differently, for example for a pop from an empty stack or a number used as a condition. The
  // engine carries on: a roll count of 9 on three values acts as 3, and 0.3 as a condition
  // truncates to 0.
  const ProgramCase own[] = {
      {"{pop pop add}", {}, {0}},            // pops from an empty stack see 0
      {"{1 0 idiv 5 0 mod}", {}, {0, 0}},    // division by zero stops nothing
      {"{1 2 5 copy}", {}, {1, 2}},          // copy of more than the stack: nothing
      {"{1 2 7 index}", {}, {1, 2, 0}},      // index below the stack: 0
      {"{1 2 3 -2 1 roll}", {}, {1, 2, 3}},  // negative count: nothing
      {"{1 2 3 9 1 roll}", {}, {3, 1, 2}},   // count reduced to the stack
      {"{5 not 0 not}", {}, {0, 1}},         // logical not
      {"{1 40 bitshift -8 -40 bitshift 3000000000 cvi}", {}, {0, -1, 3e9f}},
      {"{1 {2} if}", {}, {2}},               // numbers are the conditions
      {"{0.3 {1 2 ge {5} if} if}", {}, {}},  // truncated to 0: false
      {"{{1} if}", {}, {}},                  // a condition from the empty stack
      {"{1000000000000000000000000000000 dup mul -1 sqrt 0 0 div}", {}, {INFINITY, NAN, NAN}},
  };
  for (const ProgramCase& c : own) {
    std::vector<float> actual = RunProgram(c.program, c.inputs);
    ASSERT_EQ(actual.size(), c.expected.size()) << c.program;
    for (size_t i = 0; i < actual.size(); ++i) {
      // NaN equals nothing, itself included, so it is tested by kind. Infinity compares equal to
      // itself and needs no special case.
      if (std::isnan(c.expected[i]))
        EXPECT_TRUE(std::isnan(actual[i])) << c.program;
      else
        EXPECT_FLOAT_EQ(actual[i], c.expected[i]) << c.program;
    }
  }
  // A full stack drops further pushes.
  std::string many = "{";
  // 150 has to stay above PDF_PS_STACK_SIZE, or no push is dropped and the check shows nothing.
  for (int i = 0; i < 150; ++i) many += " 1";
  EXPECT_EQ(RunProgram(many + "}", {}).size(), static_cast<size_t>(PDF_PS_STACK_SIZE));
  EXPECT_EQ(RunProgram("{1 {2} {3} if}", {}), std::vector<float>({3})) << "if runs the nearer one";
  // The program parses, but a number stands where the first procedure should be, so it fails only
  // when run: -998, not -999.
  EXPECT_EQ(RunProgram("{1 2 {3} ifelse}", {}), std::vector<float>({-998})) << "ifelse needs two";
}

// The stacks the oracle's PostScript interpreter leaves after each program
// (booleans as 1 and 0), from one run of the interpreter.
bool RunOracle(std::vector<std::vector<float>>& stacks) {
  // One command per program: the interpreter limits the length of each.
  std::string command =
      "gs -q -dNODISPLAY -dBATCH -dNOPAUSE -c '/run {exec count array astore {dup type"
      " /booleantype eq {{1} {0} ifelse} if ==} forall (end) = clear} def'";
  // Every program becomes one quoted argument: its inputs, its braces as a procedure, then run,
  // which executes it, prints the stack bottom first with one value per line, and ends with a line
  // "end". A program containing a single quote would break the shell quoting.
  for (const ProgramCase& c : kPrograms) {
    command += " -c '";
    for (float x : c.inputs) command += std::to_string(x) + " ";
    command += c.program + " run'";
  }
  command += " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char line[128];
  // The list starts with one open stack and each "end" opens another, so after the last program a
  // spare empty one is left over. It is dropped below, which makes the count equal the number of
  // programs.
  stacks.assign(1, {});
  while (fgets(line, sizeof line, pipe)) {
    if (std::string(line) == "end\n")
      stacks.emplace_back();
    else
      stacks.back().push_back(std::strtof(line, nullptr));
  }
  stacks.pop_back();
  return pclose(pipe) == 0;
}

TEST(PdfPSEngine, AgreesWithPostScriptInterpreter) {
  // The interpreter is optional on the test machine; without it the comparison is skipped, not
  // failed.
  if (std::system("command -v gs > /dev/null") != 0) GTEST_SKIP() << "no gs";
  std::vector<std::vector<float>> oracle;
  ASSERT_TRUE(RunOracle(oracle));
  // Must hold before the loop, which indexes kPrograms by the position in the oracle's output; an
  // interpreter that stops early leaves fewer stacks.
  ASSERT_EQ(oracle.size(), sizeof(kPrograms) / sizeof(kPrograms[0]));
  for (size_t i = 0; i < oracle.size(); ++i)
    ExpectNear(RunProgram(kPrograms[i].program, kPrograms[i].inputs), oracle[i],
               kPrograms[i].program);
}

TEST(PdfFunction, CalculatorFunction) {
  const std::string dict = " /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 2]";
  auto function = LoadFirst(StreamObject(1, dict, "{ 2 copy add } trailing words"));
  ASSERT_TRUE(function);
  // 5 is cut to 1 before the program runs, so the sum is 1.25. Clamping only the results would
  // give 5.25 cut to 2. The words after the closing brace are ignored.
  ExpectNear(Evaluate(*function, {0.25f, 5}), {0.25f, 1, 1.25f}, "inputs clamped, sum clamped");
  auto short_of_outputs = LoadFirst(StreamObject(1, dict, "{pop}"));
  ASSERT_TRUE(short_of_outputs);
  // One value is left after the pop while Range asks for three, so the call fails.
  EXPECT_TRUE(Evaluate(*short_of_outputs, {0.5f, 0.5f}).empty()) << "fewer values than outputs";
}

}  // namespace
