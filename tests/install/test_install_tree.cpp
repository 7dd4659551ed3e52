// `cmake --install` into an empty prefix gives a tree that runs from there and that the desktop accepts:
// the game answers --version without a display, the desktop entry and the metainfo validate, and every
// icon size is a PNG of that size.

#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Run
{
    // Stays at -1 in the result whenever a process fails to start, times out or crashes, so a
    // comparison with 0 also catches those cases.
    int exitCode = -1;
    QString output;
};

// Blocks until the program ends. Both channels are merged, so an error text on stderr reaches the
// failure message and is also seen by the tests that search the output. The arguments go over as a
// list without a shell, so blanks in paths need no quoting.
Run run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A failed start and the 60 second limit both make waitForFinished() return false, while a
    // crash counts as finished and shows only in exitStatus().
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, QString::fromUtf8(process.readAll()) + process.errorString()};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// The desktop's checkers come from Debian packages that ./dev.sh test installs.
QString tool(const QString &name)
{
    // Gives an empty string when the program is not on PATH; callers test for that first to report
    // which package is needed.
    return QStandardPaths::findExecutable(name);
}

const QString appId = QStringLiteral(BRAINVALE_APP_ID);

} // namespace

// The slots share one tree, which initTestCase() installs once before the others run; if it fails,
// QTest skips them. No slot relies on the result of another, so each can be run alone.
class TestInstallTree : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Without a valid directory filePath() returns an empty string, and the install would run
        // with an empty prefix.
        QVERIFY(_root.isValid());
        const Run install =
            run(QStringLiteral(CMAKE_COMMAND), {u"--install"_s, QStringLiteral(BUILD_DIR), u"--prefix"_s, prefix()});
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    }

    void theGameAnswersWithoutADisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        // The line break belongs to the expected text: with version 1.2, an answer of "Brainvale
        // 1.20" does not pass. The comparison is startsWith(), so the help row pins only the first
        // line.
        QTest::newRow("--version") << u"--version"_s << u"Brainvale " BRAINVALE_VERSION "\n"_s;
        QTest::newRow("-v") << u"-v"_s << u"Brainvale " BRAINVALE_VERSION "\n"_s;
        QTest::newRow("--help") << u"--help"_s << u"Usage: brainvale [options]\n"_s;
    }
    void theGameAnswersWithoutADisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes as well, because a value such as "offscreen" from the test run
        // would let a program start its GUI without a display and hide the failure.
        for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
            env.remove(name);
        const Run game = run(installed(u"games/brainvale"_s), {option}, env);
        QCOMPARE(game.exitCode, 0);
        QVERIFY2(game.output.startsWith(expected), qPrintable(game.output));
    }

    void theBankToolIsInstalledUnderItsOwnName()
    {
        const Run bank = run(installed(u"games/brainvale-bank-builder"_s), {u"--help"_s});
        QCOMPARE(bank.exitCode, 0);
        QVERIFY(bank.output.contains(u"--any-category"_s));
    }

    void theDesktopEntryValidates()
    {
        const QString entry = installed(u"share/applications/"_s + appId + u".desktop"_s);
        QVERIFY(QFile::exists(entry));
        QVERIFY2(!tool(u"desktop-file-validate"_s).isEmpty(), "desktop-file-validate is missing (desktop-file-utils)");
        const Run check = run(tool(u"desktop-file-validate"_s), {entry});
        // The validator can exit with 0 and still print warnings, so the output is searched too.
        QVERIFY2(check.exitCode == 0 && !check.output.contains(u"error:"_s) && !check.output.contains(u"warning:"_s),
                 qPrintable(check.output));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Outside /usr the menu would not find the game through PATH, so the entry names it by its full path,
        // quoted and with % doubled.
        const QString game = installed(u"games/brainvale"_s);
        // For a prefix /tmp/x/my games 100% the Exec line holds "/tmp/x/my games
        // 100%%/games/brainvale" in quotes, while TryExec keeps the single % and has no quotes.
        // The line breaks around each text make it match a whole line, not part of one.
        for (const QString &line :
             QStringList{u"Icon="_s + appId, u"Exec=\""_s + QString(game).replace(u"%"_s, u"%%"_s) + u'"',
                         u"TryExec="_s + game})
            QVERIFY2(text.contains(u'\n' + line + u'\n'), qPrintable(line + u"\n\n"_s + text));
    }

    void theMetainfoValidates()
    {
        const QString metainfo = installed(u"share/metainfo/"_s + appId + u".metainfo.xml"_s);
        QVERIFY(QFile::exists(metainfo));
        QVERIFY2(!tool(u"appstreamcli"_s).isEmpty(), "appstreamcli is missing (appstream)");
        // --no-net keeps the result independent of the network, and --explain puts the reasons
        // into the output that a failure prints.
        const Run check = run(tool(u"appstreamcli"_s), {u"validate"_s, u"--no-net"_s, u"--explain"_s, metainfo});
        QVERIFY2(check.exitCode == 0, qPrintable(check.output));
        QFile file(metainfo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("<release version=\"" BRAINVALE_VERSION "\""));
    }

    void everyIconSizeIsAPngOfThatSize_data()
    {
        QTest::addColumn<int>("size");
        // "16 32" gives the rows 16 and 32. The sizes must be parted by exactly one blank: a
        // second one would add an empty part, which toInt() turns into size 0.
        for (const QString &size : QStringLiteral(BRAINVALE_ICON_SIZES).split(u' '))
            QTest::newRow(qPrintable(size)) << size.toInt();
    }
    void everyIconSizeIsAPngOfThatSize()
    {
        QFETCH(int, size);
        // arg() fills both places, so 48 gives 48x48. It runs before the prefix is added, so the %
        // in the prefix is never taken for a placeholder.
        QImageReader reader(installed(u"share/icons/hicolor/%1x%1/apps/"_s.arg(size) + appId + u".png"_s));
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), QSize(size, size));
        // size() can be answered from the header, so only read() shows that the pixels decode.
        QVERIFY(!reader.read().isNull());
    }

    void theScalableIconIsInstalled()
    {
        QVERIFY(QFile::exists(installed(u"share/icons/hicolor/scalable/apps/"_s + appId + u".svg"_s)));
    }

    // gzip -9n: no file name and no time stamp in the header, so the same page always gives the same bytes.
    void theManualPagesAreCompressedWithoutNameOrTime_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("brainvale.6") << u"share/man/man6/brainvale.6.gz"_s;
        QTest::newRow("brainvale-bank-builder.1") << u"share/man/man1/brainvale-bank-builder.1.gz"_s;
    }
    void theManualPagesAreCompressedWithoutNameOrTime()
    {
        QFETCH(QString, page);
        QFile file(installed(page));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.read(10);
        // Must come before at(3), which may not be called past the end of a short file.
        QCOMPARE(header.size(), 10);
        QCOMPARE(header.left(2), QByteArray("\x1f\x8b"));
        QCOMPARE(header.at(3) & 0x08, 0);                // FNAME
        QCOMPARE(header.mid(4, 4), QByteArray(4, '\0')); // MTIME
    }

    // The pages say what the programs do: the data folder as it is spelled (a studio name with a blank, too),
    // its files, every option of the bank tool and every check an "# allow:" line can name.
    void theManualPagesMatchThePrograms()
    {
        const QString company = QStringLiteral(BRAINVALE_COMPANY_NAME);
        // With company "A B" and product "C" this is ~/.local/share/A B/C; with no company it is
        // ~/.local/share/C, without a doubled slash.
        const QString folder = u"~/.local/share/"_s + (company.isEmpty() ? QString() : company + u'/') +
                               QStringLiteral(BRAINVALE_PRODUCT_NAME);
        const QString game = renderedPage(u"share/man/man6/brainvale.6.gz"_s);
        QVERIFY2(game.contains(folder + u'.'), qPrintable(game));
        for (const QString &file :
             {u"triviaqa3.db"_s, u"preferences.json"_s, u"window-geometry.bin"_s, u"brainvale.lock"_s})
            QVERIFY2(game.contains(u'/' + file), qPrintable(file));

        const QString page = renderedPage(u"share/man/man1/brainvale-bank-builder.1.gz"_s);
        const QString bankTool = installed(u"games/brainvale-bank-builder"_s);
        const Run help = run(bankTool, {u"--help"_s});
        QCOMPARE(help.exitCode, 0);
        QSet<QString> options;
        for (const QRegularExpressionMatch &match : QRegularExpression(u"--[a-z-]+"_s).globalMatch(help.output))
            options.insert(match.captured());
        // A pattern that found nothing would leave the loop below with nothing to check, and the
        // test would pass; the lower bound prevents that.
        QVERIFY(options.size() >= 7);
        for (const QString &option : options)
            QVERIFY2(page.contains(option), qPrintable(option));

        QTemporaryDir dir;
        QFile source(dir.filePath(u"source.tsv"_s));
        QVERIFY(source.open(QIODevice::WriteOnly));
        // The unknown check name makes the tool refuse the file and list the names it knows. The
        // page is compared with that list, so a check added to the tool must also be added to the
        // page.
        source.write("# allow: no-such-check\n1\tGeography\tWhat is the capital of France?\tParis\n");
        // Flushes the buffered text to disk before the other process reads it.
        source.close();
        const Run refused = run(bankTool, {u"--check"_s, source.fileName()});
        // From "known: a-b, c-d)" it captures "a-b, c-d", which the split turns into "a-b" and
        // "c-d".
        const QRegularExpressionMatch known = QRegularExpression(u"known: ([a-z, -]+)\\)"_s).match(refused.output);
        QVERIFY2(known.hasMatch(), qPrintable(refused.output));
        const QStringList checks = known.captured(1).split(u", "_s);
        QVERIFY(checks.size() >= 7);
        for (const QString &check : checks)
            QVERIFY2(page.contains(check), qPrintable(check));
    }

private:
    // A prefix a player may well have: a blank in it, and a character the desktop entry must escape.
    QString prefix() const { return _root.filePath(u"my games 100%"_s); }
    QString installed(const QString &relative) const { return prefix() + u'/' + relative; }

    // A manual page as man shows it, on lines long enough that no word is broken.
    QString renderedPage(const QString &relative) const
    {
        // Errors are returned as the page text, since QVERIFY cannot be used in a function that
        // returns a value; the caller's search then fails on that text.
        const QString groff = tool(u"groff"_s);
        if (groff.isEmpty())
            return u"groff is missing: ./dev.sh test installs groff-base"_s;
        QFile compressed(installed(relative));
        if (!compressed.open(QIODevice::ReadOnly))
            return compressed.errorString();
        QProcess gunzip;
        gunzip.start(u"gzip"_s, {u"-dc"_s, compressed.fileName()});
        if (!gunzip.waitForFinished(60000))
            return u"gzip did not finish"_s;
        QProcess render;
        // The -P options keep grotty from marking bold and underlined text with escape codes or
        // overstriking, which would sit between the letters and break the searches. HY=0 turns off
        // hyphenation.
        render.start(groff, {u"-man"_s, u"-Tascii"_s, u"-P-cbou"_s, u"-rLL=1000n"_s, u"-rHY=0"_s});
        render.write(gunzip.readAllStandardOutput());
        // groff reads its input to the end, so without this it would wait until the time limit.
        render.closeWriteChannel();
        if (!render.waitForFinished(60000))
            return u"groff did not finish"_s;
        return QString::fromUtf8(render.readAllStandardOutput());
    }

    // Deleted with the test object, along with everything installed below it.
    QTemporaryDir _root;
};

BRAINVALE_TEST_GUILESS_MAIN(TestInstallTree)
#include "test_install_tree.moc"
