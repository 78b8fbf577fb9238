/*
 * Checks that a role answers with its default behaviour until an implementation is installed, and
 * again once it is removed. The default greet() gives 0 and Greeter gives its own number, so the
 * result tells which object the registry handed out. The tests share the registry's state, so each
 * one leaves the role uninstalled.
 */
#include "foundation/modRoles.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class ifGreeterRole {
public:
    virtual ~ifGreeterRole() = default;
    virtual int greet() { return 0; }  // the stand-in
};

class Greeter final : public ifGreeterRole {
public:
    explicit Greeter(int n) : mN(n) {}
    int greet() override { return mN; }

private:
    int mN;
};

TEST(RolesTest, StandInUntilInstalledAndScopesNest)
{
    EXPECT_FALSE(modRoles::isInstalled<ifGreeterRole>());
    EXPECT_EQ(modRoles::get<ifGreeterRole>().greet(), 0);
    {
        const modRoles::ScopedRole<ifGreeterRole> outer(std::make_shared<Greeter>(1));
        EXPECT_EQ(modRoles::get<ifGreeterRole>().greet(), 1);
        {
            const modRoles::ScopedRole<ifGreeterRole> inner(std::make_shared<Greeter>(2));
            EXPECT_EQ(modRoles::get<ifGreeterRole>().greet(), 2);
        }
        EXPECT_EQ(modRoles::get<ifGreeterRole>().greet(), 1);
    }
    EXPECT_FALSE(modRoles::isInstalled<ifGreeterRole>());
    EXPECT_EQ(modRoles::get<ifGreeterRole>().greet(), 0);
}

TEST(RolesTest, TheRegistryKeepsAnImplementationAliveUntilReplaced)
{
    auto greeter = std::make_shared<Greeter>(7);
    const std::weak_ptr<Greeter> watch = greeter;
    modRoles::install<ifGreeterRole>(std::move(greeter));
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(modRoles::get<ifGreeterRole>().greet(), 7);
    // install hands back the implementation it replaces, which keeps it alive here for the
    // comparison with watch; nullptr brings the default back.
    const auto previous = modRoles::install<ifGreeterRole>(nullptr);
    EXPECT_EQ(previous.get(), watch.lock().get());
    EXPECT_EQ(modRoles::get<ifGreeterRole>().greet(), 0);
}

}  // namespace
