// One page per group: which column groups, the order of groups and persons, the
// page's values and file names made from group names.
#include <gtest/gtest.h>

#include "classdata/ClassDataReader.h"
#include "classdata/ClassGroups.h"

namespace {

// The true flag reads the text as a CSV file with a header row; a header that cannot be used
// throws EKvError.
TClassData Data(const QString &ACsv)
{
    return TClassDataReader::Read(ACsv.toUtf8(), true);
}

// A group's Persons holds indexes into AData.Persons, so the last names come back in the group's
// sort order.
QStringList LastNames(const TClassData &AData, const TClassGroup &AGroup)
{
    QStringList names;
    for (const int p : AGroup.Persons)
        names.append(AData.Persons.at(p).Field(TClassField::LastName));
    return names;
}

// The first of Homeroom, Teacher and Grade that has a value in some row wins. Case 1: Homeroom is
// empty everywhere and Teacher has T in row B, so Teacher wins although Grade is also filled. Case
// 2: only Grade has a value. Case 3: Homeroom wins over a filled Teacher.
TEST(ClassGroups, HomeroomElseTeacherElseGradeGroupsByDefault)
{
    EXPECT_EQ(TClassGroups::DefaultColumn(Data("Last Name,Photo,Homeroom,Teacher,Grade\nA,a.jpg,,,4\nB,b.jpg,,T,\n")),
              int(TClassField::Teacher));
    EXPECT_EQ(TClassGroups::DefaultColumn(Data("Last Name,Photo,Homeroom,Teacher,Grade\nA,a.jpg,,,4\n")),
              int(TClassField::Grade));
    EXPECT_EQ(TClassGroups::DefaultColumn(Data("Last Name,Photo,Homeroom,Teacher\nA,a.jpg,4A,T\n")),
              int(TClassField::Homeroom));
}

// Rows count as staff through a Department, a Title or the Grade text Teaching Staff; those three
// rows come before the pupils, and each part is sorted by last name.
TEST(ClassGroups, StaffFirstThenPupilsByTheLocalesCollation)
{
    const TClassData data = Data(u"Last Name,First Name,Photo,Homeroom,Title,Department,Grade\n"
                                 "Zorn,Zoe,1.jpg,4A,,,4\n"
                                 "Öberg,Ola,2.jpg,4A,,,4\n"
                                 "Adler,Udo,3.jpg,4A,,Faculty,\n" // staff by department
                                 "Baum,Eva,4.jpg,4A,Principal,,\n" // staff by title
                                 "Oberg,Ben,5.jpg,4a,,,4\n"
                                 "Adler,Ann,6.jpg,4A,,,4\n"
                                 "Cole,Cy,7.jpg,4A,,,Teaching Staff\n"_qs);
    // German puts Ö with O, Swedish after Z: the order follows the locale given.
    const QList<TClassGroup> de = TClassGroups::Make(data, int(TClassField::Homeroom), QLocale(QLocale::German));
    // The homeroom values are matched without regard to case, so both spellings form one group,
    // shown with the spelling 4A.
    ASSERT_EQ(de.size(), 1) << "4a and 4A are one class";
    EXPECT_EQ(de.at(0).Name, "4A");
    EXPECT_EQ(de.at(0).StaffCount, 3);
    EXPECT_EQ(LastNames(data, de.at(0)), QStringList({"Adler", "Baum", "Cole", "Adler", "Oberg", u"Öberg"_qs, "Zorn"}));
    // With the same rows and a Swedish collator, the Ö name moves behind Z, while the staff block
    // stays in front.
    const QList<TClassGroup> sv = TClassGroups::Make(data, int(TClassField::Homeroom), QLocale(QLocale::Swedish));
    EXPECT_EQ(LastNames(data, sv.at(0)), QStringList({"Adler", "Baum", "Cole", "Adler", "Oberg", "Zorn", u"Öberg"_qs}));
}

// Numbers inside names compare by value, so Grade 2 comes before Grade 10, and the row with an
// empty grade forms a No Grade group at the end.
TEST(ClassGroups, GroupsInNaturalOrderWithTheRowsWithoutAValueLast)
{
    const TClassData data = Data("Last Name,Photo,Grade,Teacher,Volume\n"
                                 "A,a.jpg,Grade 10,Ms Ray,V1\nB,b.jpg,,Mr Fox,V1\nC,c.jpg,Grade 2,Ms Ray,V1\n"
                                 "D,d.jpg,Grade 2,Mr Fox,V1\nE,e.jpg,Grade 2,Mr Fox,V2\n");
    const QList<TClassGroup> groups = TClassGroups::Make(data, int(TClassField::Grade), QLocale(QLocale::English));
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.at(0).Name, "Grade 2");
    EXPECT_EQ(groups.at(1).Name, "Grade 10");
    EXPECT_EQ(groups.at(2).Name, "No Grade");
    // The page's values: every teacher (most rows first), what most of the group holds,
    // and the head count.
    EXPECT_EQ(TClassGroups::PagePlaceholders(data, groups.at(0)),
              "Group=Grade 2\r\nTeacher=Mr Fox, Ms Ray\r\nTeachers=Mr Fox, Ms Ray\r\nGrade=Grade 2\r\nHomeroom=\r\n"
              "Volume=V1\r\nCount=3\r\n");
}

// The pre-school grades PK, Pre-K, TK and K come first in a fixed order, then numbers by value,
// then other text such as Kim, then the group holding the staff row, then No Grade.
TEST(ClassGroups, KindergartenFirstStaffGroupsLastWhateverTheLocale)
{
    const TClassData data = Data("Last Name,Photo,Grade,Title\n"
                                 "A,a.jpg,8,\nB,b.jpg,Faculty,Principal\nC,c.jpg,K,\nD,d.jpg,1,\nE,e.jpg,TK,\n"
                                 "F,f.jpg,PK,\nG,g.jpg,10,\nH,h.jpg,,\nI,i.jpg,Kim,\nJ,j.jpg,Pre-K,\n");
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::Swedish)}) {
        QStringList names;
        for (const TClassGroup &group : TClassGroups::Make(data, int(TClassField::Grade), locale))
            names.append(group.Name);
        // locale.name() labels a failure with the locale that produced it.
        EXPECT_EQ(names, QStringList({"PK", "Pre-K", "TK", "K", "1", "8", "10", "Kim", "Faculty", "No Grade"}))
            << locale.name().toStdString();
    }
}

TEST(ClassGroups, TheCLocaleSortsNamesByTheRootCollation)
{
    // Containers and cron jobs run under C.UTF-8: Å, Ö and Ó still go with A and O.
    const TClassData data = Data(u"Last Name,Photo,Homeroom\nZorn,1.jpg,4A\nÖztürk,2.jpg,4A\nÅberg,3.jpg,4A\n"
                                 "Ó Súilleabháin,4.jpg,4A\nOrr,5.jpg,4A\nAdams,6.jpg,4A\n"_qs);
    // Åberg sorting before Adams shows that accents are compared at base-letter level even under
    // C; a byte-order sort would put Å after Z.
    const QList<TClassGroup> groups = TClassGroups::Make(data, int(TClassField::Homeroom), QLocale::c());
    EXPECT_EQ(LastNames(data, groups.at(0)),
              QStringList({u"Åberg"_qs, "Adams", u"Ó Súilleabháin"_qs, "Orr", u"Öztürk"_qs, "Zorn"}));
}

// Path separators and reserved characters become '_', leading and trailing spaces and dots are
// dropped, Windows device names get '_' added even with an extension, an empty result becomes
// Group, and long names are cut to 60 characters. Example: "../../etc" becomes ".._.._etc", and
// dropping the leading dots leaves "_.._etc".
TEST(ClassGroups, GroupNamesBecomeSafeUniqueFileNames)
{
    const struct
    {
        QString Name;
        QString File;
    } cases[] = {
        {"4A", "4A"},
        {"Class 4/5", "Class 4_5"},
        {"../../etc", "_.._etc"},
        {"a:b*c?\"d\"<e>|f\\g", "a_b_c__d__e__f_g"},
        {" ...hidden. ", "hidden"},
        {"CON", "CON_"},
        {"lpt1.txt", "lpt1.txt_"},
        {"tab\there", "tab_here"},
        {"", "Group"},
        {"...", "Group"},
        {u"Zoë's class"_qs, u"Zoë's class"_qs},
        {QString(200, u'é'), QString(60, u'é')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TClassGroups::SafeFileName(c.Name), c.File) << c.Name.toStdString();

    // 4/A and 4_A both become the file name 4_A, so the second group gets " (2)". "4_a " joins the
    // 4_A group despite its case and trailing space, which leaves two groups.
    const TClassData data = Data("Last Name,Photo,Homeroom\nA,a.jpg,4/A\nB,b.jpg,4_A\nC,c.jpg,4_a \n");
    const QList<TClassGroup> groups = TClassGroups::Make(data, int(TClassField::Homeroom), QLocale::c());
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).FileName, "4_A");
    EXPECT_EQ(groups.at(1).FileName, "4_A (2)");
}

} // namespace
