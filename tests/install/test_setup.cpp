// The set-up that every command of dev.sh begins with, for every kind of user: root installs at once; a user
// who may sudo without a password (as cloud images make their user, the password locked) is asked nothing; a
// user with a password is asked for it; a user without sudo rights is told what to install as root. Stand-ins for
// id, sudo, dpkg-query and apt-get on the PATH write what they were asked into a log.

#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void writeScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

} // namespace

class TestSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installMissing_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("sudo"); // what the stand-in sudo lets this user do
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("log");
        const QStringList installAsRoot{u"apt-get update"_s,
                                        u"apt-get install -y --no-install-recommends pkg-a pkg-b"_s};
        QStringList installWithSudo{u"sudo env DEBIAN_FRONTEND=noninteractive apt-get update"_s, installAsRoot.at(0),
                                    u"sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "
                                    "--no-install-recommends pkg-a pkg-b"_s,
                                    installAsRoot.at(1)};
        QTest::newRow("root") << u"0"_s << u"none"_s << 0 << installAsRoot;
        QTest::newRow("sudo without a password, the password locked")
            << u"1000"_s << u"nopasswd"_s << 0 << (QStringList{u"sudo -n true"_s} + installWithSudo);
        QTest::newRow("sudo with a password")
            << u"1000"_s << u"password"_s << 0 << (QStringList{u"sudo -n true"_s, u"sudo -v"_s} + installWithSudo);
        QTest::newRow("no sudo rights") << u"1000"_s << u"none"_s << 1 << QStringList{u"sudo -n true"_s, u"sudo -v"_s};
    }
    void installMissing()
    {
        QFETCH(QString, uid);
        QFETCH(QString, sudo);
        QFETCH(int, exitCode);
        QFETCH(QStringList, log);
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString logPath = bin.filePath(u"log"_s);
        writeScript(bin.filePath(u"id"_s), "echo \"$FAKE_UID\"\n");
        writeScript(bin.filePath(u"dpkg-query"_s), "exit 1\n"); // nothing is installed
        writeScript(bin.filePath(u"apt-get"_s), "echo \"apt-get $*\" >>\"$SETUP_LOG\"\n");
        // verifypw=all with a locked password: "sudo -v" fails even where "sudo -n true" works.
        writeScript(bin.filePath(u"sudo"_s), R"(echo "sudo $*" >>"$SETUP_LOG"
case "$1" in
-n) [ "$FAKE_SUDO" = nopasswd ] ;;
-v) [ "$FAKE_SUDO" = password ] ;;
*) [ "$FAKE_SUDO" != none ] && exec "$@" ;;
esac
)");

        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PATH"_s, bin.path() + u':' + env.value(u"PATH"_s));
        env.insert(u"FAKE_UID"_s, uid);
        env.insert(u"FAKE_SUDO"_s, sudo);
        env.insert(u"SETUP_LOG"_s, logPath);
        shell.setProcessEnvironment(env);
        shell.setWorkingDirectory(QStringLiteral(SOURCE_DIR));
        shell.start(u"bash"_s, {u"-c"_s, u". scripts/setup/install_missing.sh && "
                                         "install_missing test --no-install-recommends pkg-a pkg-b"_s});
        QVERIFY(shell.waitForFinished(30000));
        const QString said = QString::fromUtf8(shell.readAllStandardError());
        QCOMPARE(shell.exitCode(), exitCode);
        QFile written(logPath);
        QStringList lines;
        if (written.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(written.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines, log);
        if (exitCode != 0)
            QVERIFY2(said.contains(u"apt-get install --no-install-recommends pkg-a pkg-b"_s), qPrintable(said));
    }
};

BRAINVALE_TEST_GUILESS_MAIN(TestSetup)
#include "test_setup.moc"
