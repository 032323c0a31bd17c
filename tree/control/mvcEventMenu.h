// A context menu whose commands carry their own handlers: each command is bound to an object, a member
// function and up to three argument values (copied when the command is added, so a handler sees the
// selection as it was when the menu was built). Commands are numbered 1, 2, 3 ... across the root menu and
// every sub-menu; the chosen one runs inside Track.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "base/CString.h"
#include "ui/ctl/CMenu.h"

class CWnd;

class mvcEventMenu {
 public:
  class mvuFunctorBase {
   public:
    virtual ~mvuFunctorBase() = default;
    virtual void Invoke() = 0;
  };

  template <class T>
  class mvuFunctor0Param : public mvuFunctorBase {
   public:
    using Method = void (T::*)();
    mvuFunctor0Param(T* object, Method method) : m_object(object), m_method(method) {}
    void Invoke() override { (m_object->*m_method)(); }

   private:
    T* m_object;
    Method m_method;
  };

  template <class T, class P1>
  class mvuFunctor1Param : public mvuFunctorBase {
   public:
    using Method = void (T::*)(P1);
    mvuFunctor1Param(P1 p1, T* object, Method method) : m_p1(std::move(p1)), m_object(object), m_method(method) {}
    void Invoke() override { (m_object->*m_method)(m_p1); }

   private:
    P1 m_p1;
    T* m_object;
    Method m_method;
  };

  template <class T, class P1, class P2>
  class mvuFunctor2Param : public mvuFunctorBase {
   public:
    using Method = void (T::*)(P1, P2);
    mvuFunctor2Param(P1 p1, P2 p2, T* object, Method method)
        : m_p1(std::move(p1)), m_p2(std::move(p2)), m_object(object), m_method(method) {}
    void Invoke() override { (m_object->*m_method)(m_p1, m_p2); }

   private:
    P1 m_p1;
    P2 m_p2;
    T* m_object;
    Method m_method;
  };

  template <class T, class P1, class P2, class P3>
  class mvuFunctor3Param : public mvuFunctorBase {
   public:
    using Method = void (T::*)(P1, P2, P3);
    mvuFunctor3Param(P1 p1, P2 p2, P3 p3, T* object, Method method)
        : m_p1(std::move(p1)), m_p2(std::move(p2)), m_p3(std::move(p3)), m_object(object), m_method(method) {}
    void Invoke() override { (m_object->*m_method)(m_p1, m_p2, m_p3); }

   private:
    P1 m_p1;
    P2 m_p2;
    P3 m_p3;
    T* m_object;
    Method m_method;
  };

  mvcEventMenu();
  ~mvcEventMenu();
  mvcEventMenu(const mvcEventMenu&) = delete;
  mvcEventMenu& operator=(const mvcEventMenu&) = delete;

  // Each AppendItem adds a command to the root menu, or to `subMenu` when one is given; the result is the
  // command's id. A sub-menu this menu did not make gets nothing, and 0 is answered.
  template <class T>
  uintptr_t AppendItem(const CString& text, T* object, void (T::*method)(), HMENU subMenu = nullptr) {
    return Add(text, subMenu, std::make_unique<mvuFunctor0Param<T>>(object, method));
  }
  template <class T, class P1, class A1>
  uintptr_t AppendItem(const CString& text, T* object, void (T::*method)(P1), A1&& a1, HMENU subMenu = nullptr) {
    return Add(text, subMenu, std::make_unique<mvuFunctor1Param<T, Plain<P1>>>(std::forward<A1>(a1), object, method));
  }
  template <class T, class P1, class P2, class A1, class A2>
  uintptr_t AppendItem(const CString& text, T* object, void (T::*method)(P1, P2), A1&& a1, A2&& a2,
                       HMENU subMenu = nullptr) {
    return Add(text, subMenu,
               std::make_unique<mvuFunctor2Param<T, Plain<P1>, Plain<P2>>>(std::forward<A1>(a1), std::forward<A2>(a2),
                                                                          object, method));
  }
  template <class T, class P1, class P2, class P3, class A1, class A2, class A3>
  uintptr_t AppendItem(const CString& text, T* object, void (T::*method)(P1, P2, P3), A1&& a1, A2&& a2, A3&& a3,
                       HMENU subMenu = nullptr) {
    return Add(text, subMenu,
               std::make_unique<mvuFunctor3Param<T, Plain<P1>, Plain<P2>, Plain<P3>>>(
                   std::forward<A1>(a1), std::forward<A2>(a2), std::forward<A3>(a3), object, method));
  }

  void AppendSeparator();
  HMENU AppendSubMenu(const CString& text);
  // 0 when `parent` is not a sub-menu of this menu.
  HMENU AppendNestedSubMenu(HMENU parent, const CString& text);
  // Checks the command in `popup` when it is one of this menu's, else in the root menu. A popup's own entry
  // is checked with 0 as popup and the popup's handle as id.
  void CheckItem(HMENU popup, uintptr_t commandId);
  // Shows the menu and runs the chosen command's handler before returning; a dismissed menu runs nothing.
  void Track(CWnd* owner, const CPoint& screenPoint);

  HMENU GetRootMenu() const { return m_root.GetSafeHmenu(); }
  size_t GetCommandCount() const { return m_commands.size(); }

 private:
  template <class P>
  using Plain = std::remove_cv_t<std::remove_reference_t<P>>;

  struct SubMenuRecord {
    mvcEventMenu* owner = nullptr;
    CMenu popup;
  };

  uintptr_t Add(const CString& text, HMENU subMenu, std::unique_ptr<mvuFunctorBase> functor);

  std::map<HMENU, SubMenuRecord*> m_subMenus;
  CMenu m_root;
  // Command n's handler at n - 1: the ids are handed out in order and never taken back.
  std::vector<std::unique_ptr<mvuFunctorBase>> m_commands;
};
