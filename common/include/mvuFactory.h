// Keyed factory: one per product family, mapping an enumeration key to the create, destroy and
// create-from functions of the concrete class registered under it at library load time.
#pragma once

#include <map>
#include <utility>

#include "mvcDefaultFactoryError.h"
#include "singleton.h"

// Fills the creation-argument positions a factory does not use.
struct mvuDefaultParam {};

// The registered functions of one concrete class.
template <class Base, class... Args>
struct mvcFactoryImpl {
  typedef Base* (*CreateFunction)(Args...);
  typedef void (*DestroyFunction)(Base*);
  typedef Base* (*CreateFromFunction)(Base* source, Args...);

  CreateFunction create = nullptr;
  DestroyFunction destroy = nullptr;
  CreateFromFunction createFrom = nullptr;
};

namespace mvu_detail {

template <class... T>
struct TypeList {};

// Collects the creation arguments, leaving out the mvuDefaultParam placeholders.
template <class Collected, class... Rest>
struct RealParams;
template <class... Collected>
struct RealParams<TypeList<Collected...>> {
  typedef TypeList<Collected...> type;
};
template <class... Collected, class Head, class... Rest>
struct RealParams<TypeList<Collected...>, Head, Rest...> {
  typedef typename RealParams<TypeList<Collected..., Head>, Rest...>::type type;
};
template <class... Collected, class... Rest>
struct RealParams<TypeList<Collected...>, mvuDefaultParam, Rest...> {
  typedef typename RealParams<TypeList<Collected...>, Rest...>::type type;
};

template <class Base, class ErrorPolicy, class ParamList>
class FactoryCore;

template <class Base, class ErrorPolicy, class... Args>
class FactoryCore<Base, ErrorPolicy, TypeList<Args...>> {
 public:
  typedef typename ErrorPolicy::KeyType KeyType;
  typedef mvcFactoryImpl<Base, Args...> Entry;
  typedef typename Entry::CreateFunction CreateFunction;
  typedef typename Entry::DestroyFunction DestroyFunction;
  typedef typename Entry::CreateFromFunction CreateFromFunction;
  // The arguments of this core, for naming it in an explicit instantiation (MVU_FACTORY_CORE).
  typedef Base CoreBase;
  typedef ErrorPolicy CoreErrorPolicy;
  typedef TypeList<Args...> CoreParams;

  virtual Base* Create(const KeyType& key, Args... args) {
    auto it = m_entries.find(key);
    if (it == m_entries.end() || !it->second.create) return ErrorPolicy::OnUnknownType(key);
    return it->second.create(std::forward<Args>(args)...);
  }

  // Null for a null source, also under a registered key.
  virtual Base* CreateFrom(const KeyType& key, Base* source, Args... args) {
    auto it = m_entries.find(key);
    if (it == m_entries.end() || !it->second.create || !it->second.createFrom)
      return ErrorPolicy::OnUnknownType(key);
    if (!source) return nullptr;
    return it->second.createFrom(source, std::forward<Args>(args)...);
  }

  // The first registration of a key wins; answers whether this one was taken.
  bool Register(const KeyType& key, CreateFunction create, DestroyFunction destroy,
                CreateFromFunction createFrom) {
    Entry entry;
    entry.create = create;
    entry.destroy = destroy;
    entry.createFrom = createFrom;
    return m_entries.emplace(key, entry).second;
  }

  // Hands an object back to the destroy function of its kind; false for a null object or a kind
  // without a registration (the object is then left alone).
  bool Destroy(const KeyType& key, Base* object) {
    if (!object) return false;
    auto it = m_entries.find(key);
    if (it == m_entries.end() || !it->second.destroy) return false;
    it->second.destroy(object);
    return true;
  }

  bool IsRegistered(const KeyType& key) const { return m_entries.count(key) != 0; }

  // Puts `entry` under the key in place of what it held, which is answered (empty when nothing); an empty
  // entry leaves the key unregistered. Tests stand a fake in for a kind this way and put the real one back.
  Entry Exchange(const KeyType& key, const Entry& entry) {
    Entry previous{};
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
      previous = it->second;
      m_entries.erase(it);
    }
    if (entry.create) m_entries.emplace(key, entry);
    return previous;
  }

 protected:
  FactoryCore() = default;
  ~FactoryCore() = default;

 private:
  std::map<KeyType, Entry> m_entries;
};

}  // namespace mvu_detail

// The core of a factory class, named at global scope. A header declares its factories' cores extern and the
// library that owns them instantiates them in one source: otherwise every source that reaches a factory
// compiles its virtual members and their map code again (a fifth of the functions of an engine test batch).
#define MVU_FACTORY_CORE(Factory) \
  mvu_detail::FactoryCore<Factory::CoreBase, Factory::CoreErrorPolicy, Factory::CoreParams>
// For a list macro of factories, one per core: LIST(MVU_EXTERN_FACTORY_CORE) in the header,
// LIST(MVU_INSTANTIATE_FACTORY_CORE) in the owner's source.
#define MVU_EXTERN_FACTORY_CORE(Factory) extern template class MVU_FACTORY_CORE(Factory);
#define MVU_INSTANTIATE_FACTORY_CORE(Factory) template class MVU_FACTORY_CORE(Factory);

// Base: the product interface. P1..P6: the creation arguments, unused positions mvuDefaultParam.
// ErrorPolicy: mvcDefaultFactoryError<Key, Base>, which also names the key type.
template <class Base, class P1, class P2, class P3, class P4, class P5, class P6, class ErrorPolicy>
class mvuFactory : public mvu_detail::FactoryCore<
                       Base, ErrorPolicy,
                       typename mvu_detail::RealParams<mvu_detail::TypeList<>, P1, P2, P3, P4, P5, P6>::type> {
 protected:
  mvuFactory() = default;
  ~mvuFactory() = default;
};
