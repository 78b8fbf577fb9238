/*
 * Checks how mangled frame names are decoded into readable signature lines, mostly by tables that
 * pair an input with its exact output. A frame has a name, a result code and parameter codes,
 * separated by percent signs. CleanMangledFunction turns one frame into a line, ParseParams reads
 * the parameter codes alone, and CleanStack decodes a whole list, leaving out frames that give an
 * empty string and indenting the rest. A frame that is not to be reported gives nothing, while one
 * whose type is missing throws std::out_of_range, and that exception also leaves CleanStack.
 */
#include "windows/diagnostics/StackCleaner.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Decoded {
    const char *frame;
    const char *line;
};

TEST(StackCleanerTest, DecodesEveryWorkedFrameCharacterForCharacter)
{
    // An empty result field gives "Sub", a filled one "Function" with the type at the end. The
    // first parameter is dropped when it is the object itself: String.StrComp%i8%ssi8 has the
    // codes s, s and i8, the first s is the String, and "( string, int64 )" remains. The dotted
    // type in the setPage row differs from the leading contPageSelector and is kept. A mark before
    // the method name changes a parameter: $ puts "extends" on the first, * "paramarray" and =
    // "assigns" on the last.
    const Decoded table[] = {
        {"App.Event_Open%%o<App>", "Sub App.Event_Open()"},
        {"App.Event_UnhandledException%b%o<App>o<RuntimeException>",
         "Function App.Event_UnhandledException( RuntimeException ) as boolean"},
        {"contPageSelector.contPageSelector.setPage%%o<contPageSelector.contPageSelector>i8",
         "Sub contPageSelector.contPageSelector.setPage( contPageSelector.contPageSelector, int64 )"},
        {"StackCleaner.$CleanStack%A1s%o<RuntimeException>",
         "Function StackCleaner.CleanStack( extends RuntimeException ) as string()"},
        {"clsRenderDifferenceThread.getMappingArraysForGS2RGBConversion%%o<clsRenderDifferenceThread>c&A1u1&A1u1&A1u1",
         "Sub clsRenderDifferenceThread.getMappingArraysForGS2RGBConversion( color, byref uint8(), byref uint8(), "
         "byref uint8() )"},
        {"String.*$Trim%s%sA1s", "Function String.Trim( extends string, paramarray string() ) as string"},
        {"URLConnection.=RequestHeader%%o<URLConnection>ss", "Sub URLConnection.RequestHeader( string, assigns string )"},
        {"ColorGroup.!NamedColor%c%s", "Function ColorGroup.!NamedColor( string ) as color"},
        {"String.StrComp%i8%ssi8", "Function String.StrComp( string, int64 ) as int64"},
        {"clsPDFRasterParams.PDF1RefPt1.Get%t<modV4Globals.vhPoint>%o<clsPDFRasterParams>i4",
         "Function clsPDFRasterParams.PDF1RefPt1.Get( int32 ) as dV4Globals.vhPoint"},
        {"tqXMLDictionary.ParseStorage%%vo<XmlNode>A1vi8b", "Sub tqXMLDictionary.ParseStorage( XmlNode, int64(), boolean )"},
        // An event keeps its result type; codes and the object's path ignore letter case.
        {"winMain.#Paint%b%o<winMain>", "Event winMain.Paint() as boolean"},
        {"Foo.Bar%%O<FOO>F8f4I2U4B", "Sub Foo.Bar( double, single, int16, uint32, boolean )"},
        {"M.Grid%%A2i4", "Sub M.Grid( int32(,) )"},
        // Fields after the third are ignored.
        {"A.B%%o<A>%ignored", "Sub A.B()"},
    };
    for (const Decoded &row : table)
        EXPECT_EQ(StackCleaner::CleanMangledFunction(row.frame), QString::fromUtf8(row.line)) << row.frame;
}

// A C++ name travels with stand-ins for the characters that are codes to the cleaner;
// the line names the function as the compiler does.
TEST(StackCleanerTest, TheStandInsOfAnEncodedCppNameReadAsTheCharactersTheyStandFor)
{
    // The real characters would be taken for codes. A percent sign in a name would split the
    // fields too early, and brackets inside o<...> would upset the end of the type, so
    // QList<QString> travels with angle quotes there. Brackets in the function's name, as in
    // FunctorCall, may stay real.
    const Decoded table[] = {
        {"App.bind().{lambda()\uFF033}.operator()%%", "Sub App.bind().{lambda()#3}.operator()()"},
        {"QtPrivate.FunctorCall<char\uFF0A\uFF0A>.call%%o<QList\u2039QString\u203A const&>",
         "Sub QtPrivate.FunctorCall<char**>.call( QList<QString> const& )"},
        {"A.operator\uFF1D\uFF1D%%o<A const&>", "Sub A.operator==( A const& )"},
        {"Money.operator\uFF05%%o<int>o<Rate\u2039\uFF05\u203A>", "Sub Money.operator%( int, Rate<%> )"},
        {"Cfg.\uFF04get%%", "Sub Cfg.$get()"},
    };
    for (const Decoded &row : table)
        EXPECT_EQ(StackCleaner::CleanMangledFunction(QString::fromUtf8(row.frame)), QString::fromUtf8(row.line))
            << row.frame;
    // The list form must restore the characters too, and adds the indent of three spaces.
    EXPECT_EQ(StackCleaner::CleanStack(QStringList{QString::fromUtf8("App.bind().{lambda()\uFF031}.operator()%%")}),
              QStringList{"   Sub App.bind().{lambda()#1}.operator()()"});
}

TEST(StackCleanerTest, FramesThatAreNotReportedGiveNothing)
{
    // These give an empty string and do not throw. "App.Open%o<App>" has a single percent sign and
    // so lacks a field; the runtime's own entries and the main function are passed over whatever
    // their letter case, as "% MAIN" and "korvane._runtimerun" show.
    const char *unreported[] = {"RuntimeRaiseException", "App.Open%o<App>", "",
                                "Korvane._RuntimeRegisterAppObject%%o<Application>", "_NewAppInstance", "_main",
                                "% MAIN", "korvane._runtimerun"};
    for (const char *frame : unreported)
        EXPECT_EQ(StackCleaner::CleanMangledFunction(frame), QString()) << frame;
}

// Codes without a type add no entry, so the list can be shorter than the code string. The prefixes
// & and A add none themselves but change the next type: "&s" is one entry, "byref string". A
// dimension count of 0 still gives plain "()".
TEST(StackCleanerTest, ParamsKeepTheirOrderAndUnknownCodesArePassedOver)
{
    EXPECT_EQ(StackCleaner::ParseParams(""), QStringList());
    EXPECT_EQ(StackCleaner::ParseParams("pvyxe"), QStringList());
    EXPECT_EQ(StackCleaner::ParseParams("o<App>i8"), (QStringList{"App", "int64"}));
    EXPECT_EQ(StackCleaner::ParseParams("&s"), (QStringList{"byref string"}));
    EXPECT_EQ(StackCleaner::ParseParams("A0b"), (QStringList{"boolean()"}));
    // The character after a size code is always its size, whatever it is; a name still
    // open at the end is dropped.
    EXPECT_EQ(StackCleaner::ParseParams("ixf9s"), (QStringList{"int0", "string"}));
    EXPECT_EQ(StackCleaner::ParseParams("bo<Unclosed"), (QStringList{"boolean"}));
}

TEST(StackCleanerTest, AMissingTypeFailsOutOfRange)
{
    // Each frame needs a type that is not there. The first two have result codes without a type.
    // In the next three, $, = or * has no parameter to mark: Str.$Len has none at all, the v codes
    // add none, and dropping the object from A.*B leaves the list empty. The last ends after A1,
    // before the type of the array's elements.
    const char *failing[] = {"App.getCurrentLocaleDecimalSep%y%o<App>", "App.x%v%", "Str.$Len%i8%",
                             "CaseSensitiveDictionary.=value%%o<CaseSensitiveDictionary>vv", "A.*B%%o<A>",
                             "A.B%%bA1"};
    for (const char *frame : failing)
        EXPECT_THROW(StackCleaner::CleanMangledFunction(frame), std::out_of_range) << frame;
    EXPECT_THROW(StackCleaner::ParseParams("&"), std::out_of_range);
}

TEST(StackCleanerTest, CleanStackIndentsTheReportedFramesInStackOrder)
{
    // Six frames go in and two come out, in the order they had; the others leave no blank lines
    // behind.
    const QStringList stack{"RuntimeRaiseException",
                            "contPageSelector.contPageSelector.setPage%%o<contPageSelector.contPageSelector>i8",
                            "App.Event_Open%%o<App>",
                            "Korvane._RuntimeRun",
                            "_Main",
                            "% main"};
    EXPECT_EQ(StackCleaner::CleanStack(stack),
              (QStringList{"   Sub contPageSelector.contPageSelector.setPage( contPageSelector.contPageSelector, int64 )",
                           "   Sub App.Event_Open()"}));
    // An absent stack is treated like an empty one and is no failure.
    EXPECT_EQ(StackCleaner::CleanStack(std::nullopt), QStringList());
    EXPECT_EQ(StackCleaner::CleanStack(QStringList{"_Main", "x"}), QStringList());
    // One undecodable frame costs the whole list.
    EXPECT_THROW(StackCleaner::CleanStack(QStringList{"App.Event_Open%%o<App>", "App.g%y%o<App>"}), std::out_of_range);
}

}  // namespace
