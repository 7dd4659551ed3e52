// The naming rules of the application-support directory, and the lookup that creates it.

#include "platform/app_support_dir.h"
#include "platform/errors.h"
#include "product_info.h"
#include "support/test_main.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The tests go from the pure naming rules to the real directory. Cleaning a single name and
// joining base, company and product are checked with tables of text and touch no disk. The
// creation tests put their own lookup in place through setAppSupportLookup, await
// appSupportDirectory, and take the lookup out again before checking anything. The native test
// redirects the environment with ScopedEnv instead, so that the real lookup points into a
// temporary folder.
QString repeated(QChar c, int count)
{
    return QString(count, c);
}

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const std::optional<QString> &value)
        : _name(name), _wasSet(qEnvironmentVariableIsSet(name)), _old(qEnvironmentVariable(name))
    {
        // std::nullopt removes the variable, while an empty QString sets it to empty text; the XDG
        // rows need both cases. The old value has already been saved by the initialisers.
        if (value)
            qputenv(name, value->toLocal8Bit());
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (_wasSet)
            qputenv(_name, _old.toLocal8Bit());
        else
            qunsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char *_name;
    // Tells an unset variable from one set to empty text, which _old alone would lose once it is
    // converted for qputenv.
    bool _wasSet;
    QString _old;
};

} // namespace

class TestAppSupportDir : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanDirectoryName_data();
    void cleanDirectoryName();
    void composeAppSupportPath_data();
    void composeAppSupportPath();
    void directoryIsCreatedWithItsParents();
    void failsWhenNoDirectoryCanBeMade_data();
    void failsWhenNoDirectoryCanBeMade();
#ifndef Q_OS_WIN
    void nativeLookupUsesXdgDataHome_data();
    void nativeLookupUsesXdgDataHome();
#endif
};

void TestAppSupportDir::cleanDirectoryName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain name") << u"Brainvale"_s << u"Brainvale"_s;
    QTest::newRow("inner blanks and dots stay") << u"My Game v1.2"_s << u"My Game v1.2"_s;
    QTest::newRow("leading blanks and dots stay") << u"  .hidden"_s << u"  .hidden"_s;
    QTest::newRow("letters beyond ASCII stay") << u"Zoë Ünïcode 日本"_s << u"Zoë Ünïcode 日本"_s;
    QTest::newRow("every character Windows forbids") << u"a<b>c:d\"e/f\\g|h?i*j"_s << u"a_b_c_d_e_f_g_h_i_j"_s;
    QTest::newRow("control characters 1 to 31") << u"a\u0001b\u001Fc\td\ne"_s << u"a_b_c_d_e"_s;
    QTest::newRow("NUL") << (u"a"_s + QChar(0) + u"b"_s) << u"a_b"_s;
    QTest::newRow("DEL is allowed") << u"a\u007Fb"_s << u"a\u007Fb"_s;
    // Replacing comes first, so a trailing tab is a character to replace, not white space to drop.
    QTest::newRow("trailing tab is replaced") << u"Name\t"_s << u"Name_"_s;
    QTest::newRow("trailing blanks") << u"Name   "_s << u"Name"_s;
    // A no-break space and an ideographic space: trimming covers Unicode white space, not just the
    // ASCII blank.
    QTest::newRow("trailing Unicode blanks") << u"Name\u00A0\u3000"_s << u"Name"_s;
    QTest::newRow("trailing dots") << u"Name..."_s << u"Name"_s;
    // The blank goes first and leaves "Name.", then the dot goes. In the other order the dot would
    // be hidden behind the blank and would stay.
    QTest::newRow("blanks go first, then dots") << u"Name. "_s << u"Name"_s;
    QTest::newRow("forbidden character at the end is kept as _") << u"Name?"_s << u"Name_"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("only blanks") << u"   "_s << QString();
    QTest::newRow("only dots") << u"..."_s << QString();
    QTest::newRow("255 characters stay") << repeated(u'a', 255) << repeated(u'a', 255);
    QTest::newRow("256 characters are cut to 255") << repeated(u'a', 256) << repeated(u'a', 255);
    // The 300 characters become "a_a_..." and are cut to 255: 127 pairs make 254, and one more 'a'
    // fills the last place.
    QTest::newRow("cut counts the replaced characters")
        << QString(u"a:"_s).repeated(150) << (QString(u"a_"_s).repeated(127) + u'a');
    // A character outside the BMP takes two UTF-16 units; cutting between them would leave half a character.
    QTest::newRow("cut never splits a character") << (repeated(u'a', 254) + u"\U0001F600"_s) << repeated(u'a', 254);
    // 253 letters and the two units of the emoji make exactly 255, so nothing is cut. In the row
    // before, 254 and 2 make 256, and the cut has to drop both units, leaving 254.
    QTest::newRow("a whole character fits at the end")
        << (repeated(u'a', 253) + u"\U0001F600"_s) << (repeated(u'a', 253) + u"\U0001F600"_s);
}

void TestAppSupportDir::cleanDirectoryName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString cleaned = platform::cleanDirectoryName(name);
    QCOMPARE(cleaned, expected);
}

void TestAppSupportDir::composeAppSupportPath_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("expected"); // a null string: no directory

    // "/Acme/Brainvale" is 15 characters; these bases bring the whole path to 260 and 261.
    const QString base260 = u'/' + repeated(u'b', 260 - 15 - 1);
    // One '/' and 245 letters make 246, and 246 + 15 = 261, one more than the longest path that is
    // accepted. base260 has one letter less and just fits.
    const QString base261 = u'/' + repeated(u'b', 261 - 15 - 1);

    QTest::newRow("company and product") << u"/base"_s << u"Acme"_s << u"Brainvale"_s << u"brainvale"_s
                                         << u"/base/Acme/Brainvale"_s;
    // The colon and the bar become '_' inside the names, while the last dot of the company and the
    // last blank of the product are dropped.
    QTest::newRow("names are cleaned") << u"/base"_s << u"Acme: Games."_s << u"Brain|vale "_s << u"x"_s
                                       << u"/base/Acme_ Games/Brain_vale"_s;
    QTest::newRow("no company: no level")
        << u"/base"_s << QString() << u"Brainvale"_s << u"x"_s << u"/base/Brainvale"_s;
    QTest::newRow("company that cleans to nothing: no level")
        << u"/base"_s << u"..."_s << u"Brainvale"_s << u"x"_s << u"/base/Brainvale"_s;
    QTest::newRow("blank company: no level")
        << u"/base"_s << u"   "_s << u"Brainvale"_s << u"x"_s << u"/base/Brainvale"_s;
    QTest::newRow("no product: the executable's name")
        << u"/base"_s << u"Acme"_s << QString() << u"brainvale"_s << u"/base/Acme/brainvale"_s;
    // The blank goes, then both dots, and nothing is left; the fallback is therefore chosen after
    // cleaning, not by whether the given product is empty.
    QTest::newRow("product that cleans to nothing: the executable's name")
        << u"/base"_s << u"Acme"_s << u".. "_s << u"brainvale"_s << u"/base/Acme/brainvale"_s;
    QTest::newRow("executable's name is cleaned too")
        << u"/base"_s << QString() << QString() << u"my:game."_s << u"/base/my_game"_s;
    // A usable company is not enough: without a last level there is no path at all, rather than
    // the company's folder.
    QTest::newRow("no product and no executable name")
        << u"/base"_s << u"Acme"_s << QString() << QString() << QString();
    QTest::newRow("executable's name that cleans to nothing")
        << u"/base"_s << u"Acme"_s << QString() << u"..."_s << QString();
    QTest::newRow("no base folder") << QString() << u"Acme"_s << u"Brainvale"_s << u"x"_s << QString();
    QTest::newRow("base with a trailing separator")
        << u"/base/"_s << u"Acme"_s << u"Brainvale"_s << u"x"_s << u"/base/Acme/Brainvale"_s;
    // The 255 limit holds for each name by itself. "/b/" and 255 letters make 258, so the limit of
    // 260 for the whole path does not interfere.
    QTest::newRow("long product cut to 255")
        << u"/b"_s << QString() << repeated(u'p', 300) << u"x"_s << (u"/b/"_s + repeated(u'p', 255));
    QTest::newRow("260 characters") << base260 << u"Acme"_s << u"Brainvale"_s << u"x"_s
                                    << (base260 + u"/Acme/Brainvale"_s);
    QTest::newRow("261 characters") << base261 << u"Acme"_s << u"Brainvale"_s << u"x"_s << QString();
    // With its two dots the path would have 262 characters; cleaned it has 260 and is accepted, so
    // the length must be measured after cleaning.
    QTest::newRow("limit counts the cleaned names")
        << base260 << u"Acme"_s << u"Brainvale.."_s << u"x"_s << (base260 + u"/Acme/Brainvale"_s);
}

void TestAppSupportDir::composeAppSupportPath()
{
    QFETCH(QString, base);
    QFETCH(QString, company);
    QFETCH(QString, product);
    QFETCH(QString, executable);
    QFETCH(QString, expected);

    const std::optional<QString> path = platform::composeAppSupportPath(base, {company, product, executable});
    // isNull decides, so a row that expects no path must pass QString(), not merely empty text.
    if (expected.isNull()) {
        QVERIFY2(!path, qPrintable(path.value_or(QString())));
    } else {
        QVERIFY(path);
        // The path may come with the platform's own separators, while the table is written with
        // '/'.
        QCOMPARE(QDir::fromNativeSeparators(*path), expected);
    }
}

void TestAppSupportDir::directoryIsCreatedWithItsParents()
{
    QTemporaryDir temp;
    const QString wanted = temp.path() + u"/one/two/Brainvale"_s;
    platform::setAppSupportLookup([wanted] { return wanted; });
    const QString path = testsupport::awaitTask(platform::appSupportDirectory());
    // Taken out before the checks, because a failing check returns at once and would leave this
    // lookup to the tests that follow.
    platform::setAppSupportLookup({});
    QCOMPARE(path, wanted);
    QVERIFY(QFileInfo(wanted).isDir());
}

void TestAppSupportDir::failsWhenNoDirectoryCanBeMade_data()
{
    QTest::addColumn<bool>("underAFile"); // false: the lookup finds no folder at all
    QTest::newRow("no folder determined") << false;
    QTest::newRow("a file stands in the way") << true;
}

void TestAppSupportDir::failsWhenNoDirectoryCanBeMade()
{
    QFETCH(bool, underAFile);
    QTemporaryDir temp;
    // Stays null in the first row, which is how the lookup says that it found no folder.
    QString wanted;
    if (underAFile) {
        // A regular file cannot have entries beneath it, so making the folder fails even for root,
        // which a folder without write permission would not ensure.
        QFile blocker(temp.filePath(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        wanted = blocker.fileName() + u"/Brainvale"_s;
    }
    platform::setAppSupportLookup([wanted] { return wanted; });
    // The outcome is kept in a flag so that the lookup is reset before QVERIFY can leave the
    // method.
    bool failed = false;
    try {
        testsupport::awaitTask(platform::appSupportDirectory());
    } catch (const platform::PlatformError &) {
        failed = true;
    }
    platform::setAppSupportLookup({});
    QVERIFY(failed);
}

#ifndef Q_OS_WIN
void TestAppSupportDir::nativeLookupUsesXdgDataHome_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("xdg"); // "@" stands for the temporary directory
    QTest::addColumn<bool>("usesXdg");
    QTest::newRow("absolute XDG_DATA_HOME") << true << u"@/xdg"_s << true;
    // The XDG rules demand an absolute path, so a relative one counts as not set and the default
    // under HOME applies.
    QTest::newRow("relative XDG_DATA_HOME is ignored") << true << u"relative/xdg"_s << false;
    QTest::newRow("empty XDG_DATA_HOME") << true << QString() << false;
    QTest::newRow("no XDG_DATA_HOME") << false << QString() << false;
}

void TestAppSupportDir::nativeLookupUsesXdgDataHome()
{
    QFETCH(bool, set);
    QFETCH(QString, xdg);
    QFETCH(bool, usesXdg);
    QTemporaryDir temp;
    xdg.replace(u'@', temp.path());
    // HOME is redirected in every row, so the fallback also lands in the temporary folder and not
    // in the user's own. Both guards are declared after temp, so the variables are restored before
    // the folder is removed.
    const ScopedEnv home("HOME", temp.path() + u"/home"_s);
    const ScopedEnv data("XDG_DATA_HOME", set ? std::optional<QString>(xdg) : std::nullopt);

    const QString base = usesXdg ? temp.path() + u"/xdg"_s : temp.path() + u"/home/.local/share"_s;
    const QString company = QString::fromUtf8(product::companyName);
    // The company adds a level only when it is not empty, as in the table for
    // composeAppSupportPath.
    const QString expected =
        base + (company.isEmpty() ? QString() : u'/' + company) + u'/' + QString::fromUtf8(product::productName);
    QCOMPARE(platform::nativeAppSupportPath(), expected);
    // The lookup only names the directory; creating it is appSupportDirectory's job.
    QVERIFY(!QFileInfo::exists(base));
}
#endif

BRAINVALE_TEST_GUILESS_MAIN(TestAppSupportDir)
#include "test_app_support_dir.moc"
