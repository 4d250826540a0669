#pragma once
// Five generations above Edgar (1) for the pedigree charts: his mother Ruth's mother is not
// known, and his grandparents Bob (4) and Clara (5) are cousins, both grandchildren of Ezra (16)
// and Ada (17), through Otto (8) and Karl (10). Some names are stored in lower case, so that an
// index sorted by bytes would stand in another order than one sorted by letters. Edgar's wife
// (20) is no ancestor.
namespace merlix::testing {

inline constexpr const char* kPedigreeFamily =
    "person 1\n name Edgar /Thornbury/\n sex M\n birth 14 MAR 1852 @ Ashgrove, Dunmore, Ohio, USA\n"
    " death 21 JAN 1921 @ Quincy Falls, Kessler, Indiana, USA\n"
    "person 2\n name adam /Thornbury/\n sex M\n birth ABT 1821\n"
    "person 3\n name Ruth /abbot/\n birth 9 APR 1826 @ Harlan, Lancaster, Pennsylvania, USA\n"
    "person 4\n name Bob /Thornbury/\n sex M\n"
    "person 5\n name Clara /Thornbury/\n"
    "person 6\n name Hugh /abbot/\n sex M\n"
    "person 8\n name Otto /Thornbury/\n sex M\n"
    "person 9\n name Nell /Quist/\n"
    "person 10\n name Karl /Thornbury/\n sex M\n"
    "person 11\n name Mia /Baker/\n"
    "person 12\n name Ivo /abbot/\n sex M\n"
    "person 13\n name Lea /Ward/\n"
    "person 14\n name Sam /Ziegler/\n sex M\n"
    "person 16\n name Ezra /Thornbury/\n sex M\n"
    "person 17\n name Ada /Vance/\n"
    "person 20\n name Mary /Lane/\n"
    "family 1\n husband 2\n wife 3\n children 1\n marriage 11 OCT 1875 @ Millbrook, Dunmore, Ohio, USA\n"
    "family 2\n husband 4\n wife 5\n children 2\n marriage 18 MAY 1847\n"
    "family 3\n husband 6\n children 3\n"
    "family 4\n husband 8\n wife 9\n children 4\n"
    "family 5\n husband 10\n wife 11\n children 5\n"
    "family 6\n husband 12\n wife 13\n children 6\n"
    "family 7\n husband 16\n wife 17\n children 8 10\n"
    "family 8\n husband 14\n children 12\n"
    "family 9\n husband 1\n wife 20\n marriage 3 JUN 1880 @ Millbrook, Dunmore, Ohio, USA\n";

}  // namespace merlix::testing
