// The words for a caught failure: memory that ran out says so, whether an allocation
// was refused or a thread's stack could not be mapped; anything else keeps its words.
#include "foundation/FailureText.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <system_error>

TEST(FailureText, MemoryThatRanOutSaysSoAndOtherFailuresKeepTheirWords)
{
    const std::system_error noThread(std::make_error_code(std::errc::resource_unavailable_try_again));
    const std::system_error noStack(std::make_error_code(std::errc::not_enough_memory));
    const std::system_error noPermission(std::make_error_code(std::errc::operation_not_permitted));
    const struct {
        const std::exception &e;
        bool ranOut;
        QString starts;
    } cases[] = {
        {std::bad_alloc(), true, "memory ran out"},
        {std::bad_array_new_length(), true, "memory ran out"},
        {noThread, true, "memory ran out: no thread could be started (Resource temporarily unavailable"},
        {noStack, true, "memory ran out: no thread could be started ("},
        {noPermission, false, QString::fromLocal8Bit(noPermission.what())},
        {std::runtime_error("the disk is full"), false, "the disk is full"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.e.what());
        EXPECT_EQ(qv::ranOutOfMemory(c.e), c.ranOut);
        EXPECT_TRUE(qv::failureText(c.e).startsWith(c.starts)) << qv::failureText(c.e).toStdString();
    }
    EXPECT_EQ(qv::failureText(std::bad_alloc()), "memory ran out");
}
