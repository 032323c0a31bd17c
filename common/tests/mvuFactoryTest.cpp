// Keyed factories: registration, first registration wins, unknown keys, create-from, the singleton.
#include <string>

#include <gtest/gtest.h>

#include "mvuFactory.h"

namespace {

// A keyed factory is exercised with a small class family: template functions build the shapes, a
// counting function deletes them, and the factory picks the functions by enum key. Square is
// registered while the program loads and Circle inside one test, whereas Unused stays unregistered
// and serves as the unknown key. The factories are singletons, so a registration made in one test
// is still there for later tests in the same process.
enum ShapeTypeEnum { Square = 0, Circle = 1, Unused = 2 };

struct ShapeInterface {
  virtual ~ShapeInterface() = default;
  virtual std::string Name() const = 0;
  std::string owner;
  int size = 0;
};

struct SquareShape : ShapeInterface {
  SquareShape(std::string o, int s) { owner = std::move(o), size = s; }
  std::string Name() const override { return "square"; }
};
struct CircleShape : ShapeInterface {
  CircleShape(std::string o, int s) { owner = std::move(o), size = s; }
  std::string Name() const override { return "circle"; }
};

int g_destroyed = 0;

// One instantiation per product class gives the factory a plain function of the same signature for
// each key.
template <class T>
ShapeInterface* CreateShape(std::string owner, int size) {
  return new T(owner, size);
}
// The size comes from the source and the int argument is ignored: a copy made with 0 from a shape
// of size 4 still has size 4. A null source gives null.
template <class T>
ShapeInterface* CreateShapeFrom(ShapeInterface* source, std::string owner, int) {
  return source ? new T(owner, source->size) : nullptr;
}
// Null is not counted, so the counter shows real destructions only.
void DestroyShape(ShapeInterface* shape) {
  if (shape) ++g_destroyed;
  delete shape;
}

// The products take two arguments, a string and an int; mvuDefaultParam fills the four argument
// slots that are left.
class ShapeFactory
    : public singleton<ShapeFactory>,
      public mvuFactory<ShapeInterface, std::string, int, mvuDefaultParam, mvuDefaultParam, mvuDefaultParam,
                        mvuDefaultParam, mvcDefaultFactoryError<ShapeTypeEnum, ShapeInterface>>,
      public mvcDefaultFactoryError<ShapeTypeEnum, ShapeInterface> {};

// Static registration at load time, as the product libraries do it.
const bool g_squareRegistered = ShapeFactory::Instance().Register(
    Square, &CreateShape<SquareShape>, &DestroyShape, &CreateShapeFrom<SquareShape>);

struct NoArgProduct {
  virtual ~NoArgProduct() = default;
};
// Offered for a key that is already taken. If it replaced the creator of Square, the later
// Create(Square) would return null.
ShapeInterface* Never(std::string, int) { return nullptr; }

class NoArgFactory
    : public singleton<NoArgFactory>,
      public mvuFactory<NoArgProduct, mvuDefaultParam, mvuDefaultParam, mvuDefaultParam, mvuDefaultParam,
                        mvuDefaultParam, mvuDefaultParam, mvcDefaultFactoryError<int, NoArgProduct>>,
      public mvcDefaultFactoryError<int, NoArgProduct> {};

}  // namespace

TEST(mvuFactory, CreatesByKeyWithTheArguments) {
  ASSERT_TRUE(g_squareRegistered);
  ShapeFactory& factory = ShapeFactory::Instance();
  ShapeInterface* shape = factory.Create(Square, "body 1", 4);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Name(), "square");
  EXPECT_EQ(shape->owner, "body 1");
  EXPECT_EQ(shape->size, 4);

  ShapeInterface* copy = factory.CreateFrom(Square, shape, "body 2", 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->owner, "body 2");
  EXPECT_EQ(copy->size, 4);

  // The counter is shared by the tests in this process, so only its increase is compared.
  const int before = g_destroyed;
  EXPECT_TRUE(factory.Destroy(Square, shape));
  EXPECT_TRUE(factory.Destroy(Square, copy));
  EXPECT_EQ(g_destroyed, before + 2);
}

TEST(mvuFactory, UnknownKeyAndNullSourceGiveNull) {
  ShapeFactory& factory = ShapeFactory::Instance();
  EXPECT_EQ(factory.Create(Unused, "x", 1), nullptr);
  // This shape lives on the stack, so a Destroy that passed it to a deleter would be an invalid
  // delete.
  SquareShape source("x", 1);
  EXPECT_EQ(factory.CreateFrom(Unused, &source, "x", 1), nullptr);
  EXPECT_EQ(factory.CreateFrom(Square, nullptr, "x", 1), nullptr);
  EXPECT_FALSE(factory.Destroy(Square, nullptr));
  EXPECT_FALSE(factory.Destroy(Unused, &source));  // left alone
}

TEST(mvuFactory, FirstRegistrationWins) {
  ShapeFactory& factory = ShapeFactory::Instance();
  EXPECT_TRUE(factory.Register(Circle, &CreateShape<CircleShape>, &DestroyShape, &CreateShapeFrom<CircleShape>));
  EXPECT_FALSE(factory.Register(Circle, &CreateShape<SquareShape>, &DestroyShape, &CreateShapeFrom<SquareShape>));
  EXPECT_FALSE(factory.Register(Square, &Never, &DestroyShape, nullptr));
  ShapeInterface* circle = factory.Create(Circle, "o", 1);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->Name(), "circle");
  factory.Destroy(Circle, circle);
  ShapeInterface* square = factory.Create(Square, "o", 1);
  ASSERT_NE(square, nullptr);
  factory.Destroy(Square, square);
}

TEST(mvuFactory, WithoutArguments) {
  NoArgFactory& factory = NoArgFactory::Instance();
  factory.Register(
      5, [] { return new NoArgProduct; }, [](NoArgProduct* p) { delete p; },
      [](NoArgProduct* source) { return source ? new NoArgProduct(*source) : nullptr; });
  NoArgProduct* product = factory.Create(5);
  ASSERT_NE(product, nullptr);
  NoArgProduct* copy = factory.CreateFrom(5, product);
  EXPECT_NE(copy, nullptr);
  EXPECT_EQ(factory.Create(6), nullptr);
  factory.Destroy(5, product);
  factory.Destroy(5, copy);
}

TEST(singleton, OneInstancePerClass) {
  EXPECT_EQ(&ShapeFactory::Instance(), &ShapeFactory::Instance());
  // The two factories are unrelated types, so their addresses are compared as void pointers.
  EXPECT_NE(static_cast<void*>(&ShapeFactory::Instance()), static_cast<void*>(&NoArgFactory::Instance()));
}
