// The mass-property calculation for assembly components: the bodies each component shows in the
// assembly, weighed with their own densities.
#include "ModellerObject.h"

namespace host {
namespace {

// Takes one object or an array of them; any other variant gives an empty list, which the caller
// refuses. An item that is not a component stays in the list as null, so the caller fails instead
// of leaving it out of the sum.
std::vector<CComPtr<Morvhost::IComponent2>> ComponentsOf(const VARIANT& value) {
  std::vector<CComPtr<Morvhost::IComponent2>> out;
  auto take = [&](IDispatch* d) {
    CComQIPtr<Morvhost::IComponent2> component(d);
    out.push_back(CComPtr<Morvhost::IComponent2>(component.p));
  };
  if (value.vt == VT_DISPATCH) {
    take(value.pdispVal);
  } else if (value.vt == (VT_ARRAY | VT_DISPATCH) && value.parray) {
    // These starting bounds make the loop run zero times if the bounds cannot be read.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(value.parray, 1, &lower);
    SafeArrayGetUBound(value.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      CComPtr<IDispatch> item;
      SafeArrayGetElement(value.parray, &i, &item);
      take(item);
    }
  }
  return out;
}

}  // namespace

HRESULT ModellerObject::GetComponentsMass(IDispatch* model, VARIANT components, double* mass) {
  if (!mass) return E_POINTER;
  *mass = 0;
  const auto list = ComponentsOf(components);
  if (!model || list.empty()) return E_INVALIDARG;
  // Summed apart from the output, so a failure at a later component leaves 0 there, not a partial
  // mass. A component listed twice counts twice, and one without bodies adds nothing.
  double total = 0;
  for (const auto& component : list) {
    CComPtr<Morvhost::IEnumBodies> bodies;
    if (!component || FAILED(component->EnumBodies(0, &bodies)) || !bodies) return E_FAIL;
    for (;;) {
      CComPtr<Morvhost::IBody> body;
      ULONG fetched = 0;
      if (bodies->Next(1, &body, &fetched) != S_OK || !body) break;
      double values[12] = {};
      if (FAILED(body->GetMassProperties(0, values))) return E_FAIL;
      total += values[5];
    }
  }
  *mass = total;
  return S_OK;
}

}  // namespace host
