// The member path of a host macro, evaluated through IDispatch only.
#include "host/DispatchPath.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/CString.h"
#include "com/Variant.h"

namespace Morvhost {

namespace {

// Reads a dotted member path such as A.B(1, out long)?.C, optionally ending in "= value", and
// carries it out on a root object. Parse uses Reader to turn the text into a Path of Steps with
// their Arguments, and nothing is invoked unless the whole text parses. Evaluator then walks the
// steps recursively: Ask invokes a member, Answer prints the result or asks the next member of it,
// and Elements repeats that for each element of an array. Results gather in lines; the first
// failure sets problem and stops the walk.
struct Argument {
  std::string text;   // as written
  VARIANT value{};    // a literal (owned), or the slot an out argument's reference points at
  bool out = false;
};

struct Step {
  std::string name;
  std::string shown;  // the name with its arguments as written
  std::vector<Argument> arguments;
  bool optional = false;  // "?": a null answer ends the path quietly
};

// Owns the literals and out slots of its steps and the put value. Hand it on by reference: a copy
// would share the same strings and arrays, and both destructors would clear them.
struct Path {
  std::vector<Step> steps;
  bool put = false;
  std::string putText;
  VARIANT putValue{};
  ~Path() {
    for (Step& step : steps)
      for (Argument& argument : step.arguments) VariantClear(&argument.value);
    VariantClear(&putValue);
  }
};

// A cursor over the path text. Its reading methods skip blanks first, so blanks may stand between
// tokens. It keeps a reference, so the text must outlive it.
class Reader {
 public:
  explicit Reader(const std::string& text) : m_text(text) {}
  void SkipBlanks() {
    while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
  }
  bool AtEnd() {
    SkipBlanks();
    return m_at >= m_text.size();
  }
  bool Take(char c) {
    SkipBlanks();
    if (m_at < m_text.size() && m_text[m_at] == c) {
      ++m_at;
      return true;
    }
    return false;
  }
  char Peek() {
    SkipBlanks();
    return m_at < m_text.size() ? m_text[m_at] : '\0';
  }
  // Returns an empty string, with no character consumed beyond the blanks, when no letter, digit
  // or underscore follows; callers use that to detect a missing name.
  std::string Name() {
    SkipBlanks();
    const size_t start = m_at;
    while (m_at < m_text.size() &&
           (std::isalnum(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '_'))
      ++m_at;
    return m_text.substr(start, m_at - start);
  }
  // A literal or `out <type>` into `argument`; false with `problem`.
  bool Value(Argument& argument, std::string& problem, bool outAllowed) {
    SkipBlanks();
    const size_t start = m_at;
    VariantInit(&argument.value);
    if (Peek() == '{') return Numbers(argument, problem, start);
    if (Peek() == '"') {
      ++m_at;
      std::string text;
      while (m_at < m_text.size() && m_text[m_at] != '"') {
        // A backslash makes the next character literal, so \" puts a quote into the text and \n
        // gives a plain n.
        if (m_text[m_at] == '\\' && m_at + 1 < m_text.size()) ++m_at;
        text += m_text[m_at++];
      }
      if (m_at >= m_text.size()) {
        problem = "a text without its closing quote: " + m_text.substr(start);
        return false;
      }
      ++m_at;
      argument.value.vt = VT_BSTR;
      argument.value.bstrVal = SysAllocString(CString::FromUtf8(text).GetString());
    } else if (std::isalpha(static_cast<unsigned char>(Peek()))) {
      const std::string word = Name();
      if (word == "true" || word == "false") {
        argument.value.vt = VT_BOOL;
        argument.value.boolVal = word == "true" ? VARIANT_TRUE : VARIANT_FALSE;
      } else if (word == "out" && outAllowed) {
        const std::string type = Name();
        argument.out = true;
        // The type sets the vt that Ask later combines with VT_BYREF, so the called member learns
        // from it what to write into the slot.
        if (type == "long") {
          argument.value.vt = VT_I4;
        } else if (type == "double") {
          argument.value.vt = VT_R8;
        } else if (type == "string") {
          argument.value.vt = VT_BSTR;
          argument.value.bstrVal = nullptr;
        } else if (type == "bool") {
          argument.value.vt = VT_BOOL;
        } else {
          problem = "\"out " + type + "\": an out argument is long, double, string or bool";
          return false;
        }
      } else {
        problem = "\"" + word + "\" is no value (a number, a \"text\", true, false" +
                  std::string(outAllowed ? " or out <type>)" : ")");
        return false;
      }
    } else {
      // Signs are taken anywhere in the run so that 1e-5 stays in one piece; the conversions below
      // reject runs that are not a number, such as 1-2.
      while (m_at < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[m_at])) ||
                                      m_text[m_at] == '.' || m_text[m_at] == '-' || m_text[m_at] == '+'))
        ++m_at;
      const std::string number = m_text.substr(start, m_at - start);
      char* end = nullptr;
      // The spelling picks the type: 12 becomes a VT_I4, while 12.0 and 1e3 become a VT_R8.
      if (number.find_first_of(".eE") == std::string::npos) {
        const long long whole = std::strtoll(number.c_str(), &end, 10);
        // An empty run means the next character starts no value at all, such as a stray comma.
        // Numbers beyond 32 bits are refused rather than cut; strtoll saturates on overflow, so
        // even longer ones fail this range check.
        if (number.empty() || *end || whole < INT32_MIN || whole > INT32_MAX) {
          problem = "\"" + number + "\" is no value";
          return false;
        }
        argument.value.vt = VT_I4;
        argument.value.lVal = static_cast<LONG>(whole);
      } else {
        const double real = std::strtod(number.c_str(), &end);
        if (*end) {
          problem = "\"" + number + "\" is no number";
          return false;
        }
        argument.value.vt = VT_R8;
        argument.value.dblVal = real;
      }
    }
    argument.text = m_text.substr(start, m_at - start);
    return true;
  }

 private:
  // `{n, n, ...}`: an array of numbers as a macro hands one (VT_ARRAY | VT_R8, from 0).
  bool Numbers(Argument& argument, std::string& problem, size_t start) {
    ++m_at;
    std::vector<double> numbers;
    // The closing brace is tried first, so {} gives an empty array. From the second element on a
    // comma must come before the value: in {1, 2} the loop reads 1, takes the comma, reads 2, then
    // takes the brace.
    while (!Take('}')) {
      if (!numbers.empty() && !Take(',')) {
        problem = "an array without its closing brace: " + m_text.substr(start);
        return false;
      }
      Argument element;
      if (!Value(element, problem, false)) return false;
      double number = 0.0;
      if (element.value.vt == VT_I4) {
        number = element.value.lVal;
      } else if (element.value.vt == VT_R8) {
        number = element.value.dblVal;
      } else {
        // A text or a nested array also parses as a value and owns memory, so it is released
        // before being refused.
        VariantClear(&element.value);
        problem = element.text + " in an array: its elements are numbers";
        return false;
      }
      numbers.push_back(number);
    }
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(numbers.size()));
    // Integers were widened to double above, so {1, 2.5} arrives as one array of VT_R8.
    for (LONG i = 0; i < static_cast<LONG>(numbers.size()); ++i) SafeArrayPutElement(array, &i, &numbers[i]);
    argument.value.vt = VT_ARRAY | VT_R8;
    argument.value.parray = array;
    argument.text = m_text.substr(start, m_at - start);
    return true;
  }

  const std::string& m_text;
  size_t m_at = 0;
};

// Each round reads a name, optional arguments, an optional "?", and then either a dot for another
// round or the end of the path. A put can follow the last step alone, because after "=" and its
// value nothing more is accepted.
bool Parse(const std::string& text, Path& path, std::string& problem) {
  Reader reader(text);
  if (reader.AtEnd()) {
    problem = "no member path given";
    return false;
  }
  for (;;) {
    Step step;
    step.name = reader.Name();
    if (step.name.empty()) {
      problem = "a member name was expected in \"" + text + "\"";
      return false;
    }
    step.shown = step.name;
    if (reader.Take('(')) {
      step.shown += "(";
      if (!reader.Take(')')) {
        for (;;) {
          Argument argument;
          if (!reader.Value(argument, problem, true)) return false;
          step.shown += (step.arguments.empty() ? "" : ", ") + argument.text;
          // This copies the VARIANT bit for bit, so the string or array passes on without being
          // duplicated. Argument has no destructor, and the Path that receives the step frees it
          // once.
          step.arguments.push_back(argument);
          if (reader.Take(')')) break;
          if (!reader.Take(',')) {
            problem = "\",\" or \")\" was expected after the arguments of " + step.name;
            return false;
          }
        }
      }
      step.shown += ")";
    }
    step.optional = reader.Take('?');
    path.steps.push_back(step);
    if (reader.Take('.')) continue;
    if (reader.Take('=')) {
      Argument value;
      if (!reader.Value(value, problem, false)) return false;
      path.put = true;
      path.putText = value.text;
      path.putValue = value.value;
    }
    if (!reader.AtEnd()) {
      problem = "unexpected \"" + std::string(1, reader.Peek()) + "\" in \"" + text + "\"";
      return false;
    }
    return true;
  }
}

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// The text form of a value for the output lines. Types without a case of their own go through
// VariantChangeType, and if that gives no string the type number is shown instead.
std::string ValueText(const VARIANT& value) {
  const VARTYPE vt = value.vt & ~VT_BYREF;
  const bool ref = (value.vt & VT_BYREF) != 0;
  char text[64];
  switch (vt) {
    case VT_EMPTY:
      return "empty";
    case VT_NULL:
      return "null";
    case VT_BSTR: {
      BSTR s = ref ? (value.pbstrVal ? *value.pbstrVal : nullptr) : value.bstrVal;
      return "\"" + CString(s ? s : u"").ToUtf8() + "\"";
    }
    case VT_BOOL:
      return (ref ? *value.pboolVal : value.boolVal) ? "true" : "false";
    case VT_I4:
    case VT_INT:
      return std::to_string(ref ? *value.plVal : value.lVal);
    case VT_I2:
      return std::to_string(value.iVal);
    case VT_R8:
      std::snprintf(text, sizeof text, "%.15g", ref ? *value.pdblVal : value.dblVal);
      return text;
    case VT_R4:
      std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value.fltVal));
      return text;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return value.punkVal ? "object" : "null";
    case VT_ERROR:
      return "error " + Hex(value.scode);
    default: {
      VARIANT shown;
      VariantInit(&shown);
      std::string result = "(type " + std::to_string(value.vt) + ")";
      if (SUCCEEDED(VariantChangeType(&shown, &value, 0, VT_BSTR)) && shown.bstrVal)
        result = CString(shown.bstrVal).ToUtf8();
      VariantClear(&shown);
      return result;
    }
  }
}

// `arguments`: the texts of the arguments as written, first first.
std::string FailureText(HRESULT hr, const EXCEPINFO& excep, UINT argError, const std::vector<std::string>& arguments) {
  switch (hr) {
    case DISP_E_TYPEMISMATCH:
      // argError counts in the reversed order in which Ask passes the arguments. With three
      // arguments, 0 means the last one written, so the text says "argument 3" and shows
      // arguments[2]. When the call leaves argError at its initial -1, it is past the end of the
      // list and no argument is named.
      return "wrong argument type (DISP_E_TYPEMISMATCH" +
             (argError < arguments.size() ? ", argument " + std::to_string(arguments.size() - argError) + " " +
                                                arguments[arguments.size() - 1 - argError]
                                          : std::string()) +
             ")";
    case DISP_E_BADPARAMCOUNT:
      return "wrong number of arguments (DISP_E_BADPARAMCOUNT)";
    case DISP_E_MEMBERNOTFOUND:
      return "no such use of the member (DISP_E_MEMBERNOTFOUND)";
    case DISP_E_PARAMNOTOPTIONAL:
      return "an argument is missing (DISP_E_PARAMNOTOPTIONAL)";
    case DISP_E_OVERFLOW:
      return "an argument is out of range (DISP_E_OVERFLOW)";
    case DISP_E_EXCEPTION: {
      std::string text = "it failed";
      if (excep.bstrDescription && *excep.bstrDescription) text += ": " + CString(excep.bstrDescription).ToUtf8();
      if (excep.scode) text += " (" + Hex(excep.scode) + ")";
      return text;
    }
    default:
      return "it failed (" + Hex(hr) + ")";
  }
}

// Holds references to the parsed path and the caller's outputs, so these must outlive it. Lines
// printed before a failure stay in the list.
class Evaluator {
 public:
  Evaluator(Path& path, std::vector<std::string>& lines, std::string& problem)
      : m_path(path), m_lines(lines), m_problem(problem) {}

  // Invokes step number `at` on the object, where `shown` is the path walked so far, as used in
  // lines and messages. After an array the same step runs once for each element's object, puts
  // included, so nothing here may use up the path's literals.
  bool Ask(IDispatch* object, size_t at, const std::string& shown) {
    Step& step = m_path.steps[at];
    const std::string asked = shown + "." + step.shown;
    CString name = CString::FromUtf8(step.name);
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name.GetString())};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
      m_problem = "no member \"" + step.name + "\" on " + shown;
      return false;
    }
    const bool last = at + 1 == m_path.steps.size();
    EXCEPINFO excep{};
    UINT argError = static_cast<UINT>(-1);
    HRESULT hr = S_OK;
    if (last && m_path.put) {
      // IDispatch requires the value of a property put to be passed as an argument named
      // DISPID_PROPERTYPUT.
      DISPID named = DISPID_PROPERTYPUT;
      DISPPARAMS params{&m_path.putValue, &named, 1, 1};
      hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, &excep, &argError);
      if (SUCCEEDED(hr)) m_lines.push_back(asked + " = " + m_path.putText + " (set)");
      return Finish(hr, excep, argError, {m_path.putText}, asked);
    }
    // Arguments go last first; an out argument is a reference to its own slot.
    const size_t count = step.arguments.size();
    std::vector<VARIANT> args(count);
    for (size_t i = 0; i < count; ++i) {
      Argument& argument = step.arguments[i];
      VARIANT& slot = args[count - 1 - i];
      VariantInit(&slot);
      if (argument.out) {
        // The slot may still hold the text from an earlier element's call, which would be lost
        // when the next call writes its own.
        if (argument.value.vt == VT_BSTR) {
          SysFreeString(argument.value.bstrVal);
          argument.value.bstrVal = nullptr;
        }
        slot.vt = static_cast<VARTYPE>(argument.value.vt | VT_BYREF);
        // The value members of a VARIANT share one address, so the address of lVal serves for
        // long, double, string and bool alike; vt tells the member which is meant.
        slot.byref = &argument.value.lVal;
      } else {
        slot = argument.value;  // a view: the path keeps the literal
      }
    }
    // The args are not cleared after the call: they borrow from the path, which frees the values
    // itself.
    DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(count), 0};
    VARIANT result;
    VariantInit(&result);
    // Both flags are given because the path does not tell a method call from a property read.
    hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &result,
                        &excep, &argError);
    std::vector<std::string> texts;
    for (const Argument& argument : step.arguments) texts.push_back(argument.text);
    if (!Finish(hr, excep, argError, texts, asked)) {
      VariantClear(&result);
      return false;
    }
    std::string outs;
    for (const Argument& argument : step.arguments)
      if (argument.out) outs += (outs.empty() ? "" : ", ") + ValueText(argument.value);
    if (!outs.empty()) m_lines.push_back(asked + " out: " + outs);
    // The result is cleared after the rest of the path has run, because it holds the reference to
    // the object being asked.
    const bool done = Answer(result, at + 1, asked);
    VariantClear(&result);
    return done;
  }

 private:
  // Builds the message before freeing the exception strings it quotes. It runs after success as
  // well, so those strings are released on either outcome.
  bool Finish(HRESULT hr, EXCEPINFO& excep, UINT argError, const std::vector<std::string>& arguments,
              const std::string& asked) {
    if (FAILED(hr)) m_problem = asked + ": " + FailureText(hr, excep, argError, arguments);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    return SUCCEEDED(hr);
  }

  // What a member answered: printed when it is the last one, else asked for the next member.
  bool Answer(const VARIANT& value, size_t next, const std::string& shown) {
    // Arrays are handled before the check for the last step, so a final array is printed element
    // by element.
    if (value.vt & VT_ARRAY) return Elements(value, next, shown);
    if (next == m_path.steps.size()) {
      m_lines.push_back(shown + " = " + ValueText(value));
      return true;
    }
    if ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.punkVal) {
      IDispatch* object = nullptr;
      if (value.vt == VT_DISPATCH) {
        object = value.pdispVal;
        // AddRef here matches the reference that QueryInterface returns in the other branch, so
        // the single Release below fits both.
        object->AddRef();
      } else if (FAILED(value.punkVal->QueryInterface(IDispatch::kIID, reinterpret_cast<void**>(&object)))) {
        object = nullptr;
      }
      if (object) {
        const bool done = Ask(object, next, shown);
        object->Release();
        return done;
      }
    }
    const bool none = value.vt == VT_EMPTY || value.vt == VT_NULL ||
                      ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && !value.punkVal);
    // `next - 1` is the step that gave this answer: A?.B ends successfully with a line for A when
    // A is null, while A.B reports a problem.
    if (none && m_path.steps[next - 1].optional) {
      m_lines.push_back(shown + " = " + ValueText(value));
      return true;
    }
    m_problem = shown + " answered " + ValueText(value) + ", so \"" + m_path.steps[next].name +
                "\" cannot be asked of it";
    return false;
  }

  // Each element continues the path on its own, with its index in the shown text: two elements
  // under root.Items give lines for root.Items[0].Name and root.Items[1].Name. The first element
  // that fails ends the loop.
  bool Elements(const VARIANT& value, size_t next, const std::string& shown) {
    SAFEARRAY* array = value.parray;
    if (!array || SafeArrayGetDim(array) != 1) {
      m_problem = shown + " answered an array that is not one-dimensional";
      return false;
    }
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    // An empty array counts as success even with members still to ask; a line is written just when
    // it was the final answer.
    if (upper < lower) {
      if (next == m_path.steps.size()) m_lines.push_back(shown + " = no elements");
      return true;
    }
    const VARTYPE type = static_cast<VARTYPE>(value.vt & ~VT_ARRAY);
    for (LONG i = lower; i <= upper; ++i) {
      VARIANT element;
      VariantInit(&element);
      if (type == VT_VARIANT) {
        SafeArrayGetElement(array, &i, &element);
      } else {
        element.vt = type;
        // For a typed array the raw element is written straight into the VARIANT's value, which is
        // why vt is set beforehand. Arrays of VT_VARIANT fill the whole VARIANT instead, type
        // included.
        if (FAILED(SafeArrayGetElement(array, &i, &element.lVal))) {
          m_problem = shown + " answered an array whose element " + std::to_string(i) + " cannot be read";
          return false;
        }
      }
      const bool done = Answer(element, next, shown + "[" + std::to_string(i) + "]");
      VariantClear(&element);
      if (!done) return false;
    }
    return true;
  }

  Path& m_path;
  std::vector<std::string>& m_lines;
  std::string& m_problem;
};

}  // namespace

bool EvaluateDispatchPath(IDispatch* root, const std::string& rootName, const std::string& path,
                          std::vector<std::string>& lines, std::string& problem) {
  Path parsed;
  // Parsing comes before the root check, so a malformed path is reported even when there is no
  // object.
  if (!Parse(path, parsed, problem)) return false;
  if (!root) {
    problem = rootName + " is no object";
    return false;
  }
  return Evaluator(parsed, lines, problem).Ask(root, 0, rootName);
}

}  // namespace Morvhost
