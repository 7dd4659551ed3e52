// An optimised build refuses to configure while the product data is still the placeholders, and names
// what is left; a development build may keep them.

#include "support/test_main.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each test runs a real CMake configure of the project as a child process and judges it by exit
// code and printed text. The data method starts from realData and leaves out or empties one
// variable per row; the test adds the Release build type, passes the list to configure and
// compares the names in the refusal with those expected. Runs share no state, since every
// configure gets its own temporary build folder.
struct Configure
{
    int exitCode = -1;
    QString output;
};

// A configure of the whole project in a fresh folder, with the given cache settings.
Configure configure(const QStringList &settings)
{
    // Declared before the process, so that after a timeout the QProcess destructor kills cmake
    // before the folder is removed.
    QTemporaryDir build;
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{u"-S"_s,
                          QStringLiteral(SOURCE_DIR),
                          u"-B"_s,
                          build.path(),
                          u"-G"_s,
                          QStringLiteral(CMAKE_GENERATOR_NAME),
                          u"-DBRAINVALE_BUILD_TESTS=OFF"_s,
                          u"-DBRAINVALE_BUILD_BENCH=OFF"_s};
    for (const QString &setting : settings)
        arguments << u"-D"_s + setting;
    cmake.start(QStringLiteral(CMAKE_COMMAND), arguments);
    // A timeout after 110 seconds or a failed start also ends up as -1, which is not zero, so the
    // refusal test must look for the message as well.
    if (!cmake.waitForFinished(110000))
        return {-1, u"cmake did not finish"_s};
    return {cmake.exitStatus() == QProcess::NormalExit ? cmake.exitCode() : -1, QString::fromUtf8(cmake.readAll())};
}

const QStringList realData{u"BRAINVALE_STUDIO_NAME=Lantern Games"_s, u"BRAINVALE_CONTACT_EMAIL=hello@lantern.test"_s,
                           u"BRAINVALE_DONATION_ADDRESS=bc1qexampleexampleexample"_s,
                           u"BRAINVALE_HOMEPAGE=https://lantern.test/brainvale"_s,
                           u"BRAINVALE_APP_ID=test.lantern.brainvale"_s};

QStringList without(const QString &variable)
{
    QStringList settings;
    for (const QString &setting : realData)
        if (!setting.startsWith(variable + u'='))
            settings << setting;
    return settings;
}

} // namespace

class TestProductData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void releaseRefusesPlaceholders_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("named");
        const QStringList all{u"BRAINVALE_STUDIO_NAME"_s, u"BRAINVALE_CONTACT_EMAIL"_s, u"BRAINVALE_DONATION_ADDRESS"_s,
                              u"BRAINVALE_HOMEPAGE"_s, u"BRAINVALE_APP_ID"_s};
        QTest::newRow("all placeholders") << QStringList{} << all;
        for (const QString &variable : all)
            QTest::newRow(qPrintable(variable)) << without(variable) << QStringList{variable};
        // Here the variable is given, but with nothing after the '=', and it must still be named.
        QTest::newRow("empty e-mail") << (without(u"BRAINVALE_CONTACT_EMAIL"_s) << u"BRAINVALE_CONTACT_EMAIL="_s)
                                      << QStringList{u"BRAINVALE_CONTACT_EMAIL"_s};
    }
    void releaseRefusesPlaceholders()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, named);
        const Configure result = configure(settings << u"CMAKE_BUILD_TYPE=Release"_s);
        QVERIFY2(result.exitCode != 0, qPrintable(result.output));
        // CMake wraps long messages, so simplified() first turns each run of white space into one
        // blank.
        const QRegularExpressionMatch listed =
            QRegularExpression(u"Product data still holds placeholders: (.*?)\\. Set"_s)
                .match(result.output.simplified());
        QVERIFY2(listed.hasMatch(), qPrintable(result.output));
        // The order counts too: the message must list the names as `all` does.
        QCOMPARE(listed.captured(1).split(u", "_s), named);
    }

    void developmentBuildMayKeepPlaceholders()
    {
        const Configure result = configure({u"CMAKE_BUILD_TYPE=Release"_s, u"BRAINVALE_DEVELOPMENT_BUILD=ON"_s});
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    }
};

BRAINVALE_TEST_GUILESS_MAIN(TestProductData)
#include "test_product_data.moc"
