/*
 * Builds the fixed list of byte-level reader cases. Each entry holds a test name, the raw file
 * bytes, the column names to read and the expected cells per row, with "" where a row has no such
 * column. The cases cover CR LF and bare CR endings, missing or doubled final line feeds, short
 * and surplus rows, duplicate and empty names, a leading byte-order mark, blanks and NUL bytes.
 */
#include "ReaderCases.h"

using namespace std::string_literals;

const std::vector<ReaderCase>& readerCases()
{
    // A function-local static is built once, on the first call, and every caller gets the same
    // vector by reference. The NUL case uses the s suffix because a plain literal would end the
    // std::string at its first "\0".
    static const std::vector<ReaderCase> cases = {
        {"HeaderOnly", "id\tname\r\n", {"id", "name"}, {}},
        {"HeaderOnlyWithoutLineFeed", "id\tname", {"id", "name"}, {}},
        {"CrLfWithoutFinalLineFeed", "id\tname\r\n1\tA\r\n2\tB", {"id", "name"}, {{"1", "A"}, {"2", "B"}}},
        {"EmptyLastFieldAndShortRow", "id\tname\n3\t\n3\n", {"id", "name"}, {{"3", ""}, {"3", ""}}},
        {"BlankLineIsARow", "id\tv\n1\t5\n\n2\t6\n", {"id", "v"}, {{"1", "5"}, {"", ""}, {"2", "6"}}},
        {"OneFinalLineFeedMakesNoRow", "id\n1\n", {"id"}, {{"1"}}},
        {"SecondFinalLineFeedMakesABlankRow", "id\n1\n\n", {"id"}, {{"1"}, {""}}},
        {"CrInsideAField", "id\tname\n1\ta\rb\n1\r\tc\r\r\n", {"id", "name"}, {{"1", "a\rb"}, {"1\r", "c\r"}}},
        {"LastLineEndsInCrWithoutLineFeed", "id\n7\nb\r", {"id"}, {{"7"}, {"b\r"}}},
        {"TabAtTheVeryEnd", "id\tname\n7\t", {"id", "name"}, {{"7", ""}}},
        {"SurplusFieldsDropped", "id\tname\n1\tA\tEXTRA\tMORE\n", {"id", "name", "EXTRA"}, {{"1", "A", ""}}},
        {"ShortRow", "id\tname\tlevel\n1\n", {"id", "name", "level"}, {{"1", "", ""}}},
        // The later column wins where the row reaches it; a short row keeps the earlier one.
        {"DuplicateNames", "a\tb\ta\nx\ty\tz\nq\tr\n", {"a", "b"}, {{"z", "y"}, {"q", "r"}}},
        {"Utf8ColumnNames", "时间\t名字\r\n2024\t张三\r\n", {"时间", "名字"}, {{"2024", "张三"}}},
        {"ByteOrderMarkDropped", "\xEF\xBB\xBFid\tname\n7\tA\n", {"id", "name"}, {{"7", "A"}}},
        // Only one mark is dropped: a second one belongs to the first name.
        {"SecondByteOrderMarkKept", "\xEF\xBB\xBF\xEF\xBB\xBFid\n7\n", {"id", "\xEF\xBB\xBFid"}, {{"", "7"}}},
        {"BlanksBelongToNamesAndCells", " id \tv\n 5 \t x\n", {" id ", "id", "v"}, {{" 5 ", "", " x"}}},
        {"EmptyColumnName", "\tv\nk\t1\n", {"", "v"}, {{"k", "1"}}},
        {"NulBytesAreOrdinary", "id\tv\n1\0\tA\0B\n"s, {"id", "v"}, {{"1\0"s, "A\0B"s}}},
        {"LineFeedOnly", "\n\n", {""}, {{""}}},
    };
    // Returned by const reference, so callers read the cases but never copy or change them.
    return cases;
}
