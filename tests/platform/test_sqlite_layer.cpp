// The SQLite access layer: values by storage class, failures that say what failed, one connection per path,
// statements in order on the worker, and the careful placing of a fresh database file.

#include "platform/background.h"
#include "platform/errors.h"
#include "platform/sqlite/connection_registry.h"
#include "platform/sqlite/connection_registry_p.h"
#include "platform/sqlite/seed_install_p.h"
#include "support/bank_fixture.h"
#include "support/test_main.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <limits>
#include <optional>
#include <vector>

using namespace platform::sqlite;
using detail::FileState;
using detail::InstallOutcome;
using testsupport::awaitTask;
using testsupport::failureOf;

// QTest carries data columns as QVariant, so the type needs a metatype before addColumn<SqlValue>
// and QFETCH can use it. The macro specialises a template and has to stand at global scope.
Q_DECLARE_METATYPE(platform::sqlite::SqlValue)

namespace {

// What stands at path, judged on the database worker as the working copy's trip judges it.
FileState inspectOnWorker(const QString &path, const QString &probe)
{
    // The key is worked out on the calling thread; the job holds its own copies of key and probe,
    // so it borrows nothing from this frame while it runs on the worker.
    auto job = [key = detail::keyFor(path), probe] { return detail::inspectNow(key, probe); };
    return awaitTask(platform::runInBackground(detail::worker(), std::move(job)));
}

// The seed put in place at path as the working copy's trip puts it: judged, then installed, on the worker.
InstallOutcome installOnWorker(const QString &path, const QByteArray &bytes, const QString &probe)
{
    // Judging and installing share one job, so the state passed to installNow is the one found a
    // moment before on the same thread. As two jobs, another one queued on the worker could run
    // between them and make that state stale.
    auto job = [key = detail::keyFor(path), bytes, probe] {
        return detail::installNow(key, bytes, detail::inspectNow(key, probe));
    };
    return awaitTask(platform::runInBackground(detail::worker(), std::move(job)));
}

// The five storage classes as the data rows name them. The test turns each into the one typed
// accessor of Row that must answer, while the other four must not.
enum class Kind
{
    Null,
    Integer,
    Real,
    Text,
    Bytes,
};

} // namespace

// This has to come after the unnamed namespace closes, since the macro belongs at global scope;
// Kind is still found there by its plain name within this source file.
Q_DECLARE_METATYPE(Kind)

class TestSqliteLayer : public QObject
{
    Q_OBJECT

private:
    // Holds the databases of all the tests. It is removed by hand in cleanupTestCase, so that a
    // file still held open shows up as a failed test there.
    QTemporaryDir _dir;
    // Raised before use, so the first path is db1/test.db. It goes up for each data row too, since
    // a test function runs once per row, and failedOpenLeavesNothingBehind also draws on it for
    // its blocker's name.
    int _counter = 0;

    // A fresh database path for each test: the layer keeps its connections for the life of the process.
    QString freshPath() { return _dir.filePath(QStringLiteral("db%1/test.db").arg(++_counter)); }

    // Gives a connection to an empty database that no other test has used. The pointer is
    // borrowed: the layer keeps the connection, and tests must not delete it.
    Connection *openFresh()
    {
        initializeDesktop();
        useNativeImplementation();
        return awaitTask(open(freshPath()));
    }

private Q_SLOTS:
    // Windows removes no file that is open: the folder goes only once its connections are closed.
    void cleanupTestCase()
    {
        awaitTask(closeInFolderForTesting(_dir.path()));
        QVERIFY(_dir.remove());
    }

    // Every operation initialises the layer again: that never drops or replaces a connection already open.
    void initializingAgainKeepsTheOpenConnection()
    {
        // The table is made through this pointer before the layer is initialised again, so the
        // insert further down fails if the connection was replaced by one that lost its place.
        Connection *first = openFresh();
        QVERIFY(first);
        awaitTask(first->update(QStringLiteral("CREATE TABLE t (v INTEGER)"), {}));
        for (int i = 0; i < 3; ++i) {
            initializeDesktop();
            useNativeImplementation();
        }
        // Compares addresses: opening the same path again has to give the very same object, not an
        // equal one.
        QCOMPARE(awaitTask(open(first->path())), first);
        // The old pointer must still do work as well as compare equal, so a row is written and
        // read back through it.
        awaitTask(first->update(QStringLiteral("INSERT INTO t VALUES (?)"), {SqlValue(qint64(7))}));
        const ResultSet rows = awaitTask(first->select(QStringLiteral("SELECT v FROM t")));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).value(u"v"), SqlValue(qint64(7)));
    }

    // A commit syncs the folder once the journal is gone (EXTRA, 3), so a power cut cannot bring the journal
    // back and roll a stored answer back.
    void aCommitIsDurableWithItsFolder()
    {
        Connection *db = openFresh();
        const ResultSet rows = awaitTask(db->select(QStringLiteral("PRAGMA synchronous")));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).value(u"synchronous"), SqlValue(qint64(3)));
    }

    // Each row gives the value to bind, the accessor that must answer for it, and the name
    // SQLite's own typeof() must give for what was stored.
    void rowValueKeepsTheStorageClass_data()
    {
        QTest::addColumn<SqlValue>("stored");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("typeofInSqlite");

        // A default-made SqlValue holds std::monostate, which is how the layer spells NULL.
        QTest::newRow("null") << SqlValue() << Kind::Null << QStringLiteral("null");
        QTest::newRow("zero") << SqlValue(qint64(0)) << Kind::Integer << QStringLiteral("integer");
        // The two ends of the 64-bit range would lose digits on a detour through a double, which
        // holds whole numbers exactly only up to 2^53.
        QTest::newRow("largest integer") << SqlValue(std::numeric_limits<qint64>::max()) << Kind::Integer
                                         << QStringLiteral("integer");
        QTest::newRow("smallest integer")
            << SqlValue(std::numeric_limits<qint64>::min()) << Kind::Integer << QStringLiteral("integer");
        QTest::newRow("double") << SqlValue(1.5) << Kind::Real << QStringLiteral("real");
        // A whole double is the easy one to lose: turned into an integer anywhere on the way, 2.0
        // would come back as 2 with a different storage class.
        QTest::newRow("whole double stays real") << SqlValue(2.0) << Kind::Real << QStringLiteral("real");
        QTest::newRow("text") << SqlValue(QStringLiteral("Canberra")) << Kind::Text << QStringLiteral("text");
        // This QString is null, not merely empty. It must be bound as text of length 0, since NULL
        // would be a different value to SQL.
        QTest::newRow("empty text is not null") << SqlValue(QString()) << Kind::Text << QStringLiteral("text");
        QTest::newRow("non-ASCII and beyond the BMP")
            << SqlValue(QStringLiteral(u"Grüße, 日本, 😀")) << Kind::Text << QStringLiteral("text");
        // A decoder that takes U+FEFF at the start for an encoding mark would drop it; here it is
        // part of the text.
        QTest::newRow("leading byte-order mark kept")
            << SqlValue(QStringLiteral(u"\uFEFFmark")) << Kind::Text << QStringLiteral("text");
        QTest::newRow("digits stored as text stay text")
            << SqlValue(QStringLiteral("42")) << Kind::Text << QStringLiteral("text");
        // The length is given because the first byte is zero: without it the constructor would
        // stop there and make an empty array.
        QTest::newRow("bytes with a zero")
            << SqlValue(QByteArray("\x00\x01\xff", 3)) << Kind::Bytes << QStringLiteral("blob");
        QTest::newRow("empty bytes are not null") << SqlValue(QByteArray()) << Kind::Bytes << QStringLiteral("blob");
        QTest::newRow("text in a chunk of its own")
            << SqlValue(QString(300'000, u'x')) << Kind::Text << QStringLiteral("text");
        // Each ß takes two bytes in UTF-8 and in UTF-16 alike, so this text fills 3,000,000 bytes
        // in either form, as much as the bytes row below.
        QTest::newRow("text larger than the largest chunk")
            << SqlValue(QString(1'500'000, u'ß')) << Kind::Text << QStringLiteral("text");
        QTest::newRow("bytes larger than the largest chunk")
            << SqlValue(QByteArray(3'000'000, '\x5a')) << Kind::Bytes << QStringLiteral("blob");
    }

    // Looks at the value from three sides: what SQLite says it stored, which alternative the
    // variant holds, and which typed accessors answer.
    void rowValueKeepsTheStorageClass()
    {
        QFETCH(SqlValue, stored);
        QFETCH(Kind, kind);
        QFETCH(QString, typeofInSqlite);

        Connection *db = openFresh();
        // An untyped column keeps whatever storage class the bound value has.
        awaitTask(db->update(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, v)"), {}));
        QCOMPARE(awaitTask(db->update(QStringLiteral("INSERT INTO t (k, v) VALUES (1, ?)"), {stored})), 1);

        // Asking SQLite itself separates binding from reading. A value bound as the wrong class
        // and then converted back on reading would otherwise pass unnoticed.
        const ResultSet typeOf = awaitTask(db->select(QStringLiteral("SELECT typeof(v) AS type FROM t")));
        QCOMPARE(typeOf.at(0).text(u"type"), std::optional<QString>(typeofInSqlite));

        const ResultSet result = awaitTask(db->select(QStringLiteral("SELECT * FROM t")));
        QCOMPARE(result.size(), 1);
        const Row row = result.at(0);
        const SqlValue value = row.value(u"v");
        // The index is checked first because std::get throws when the variant holds another
        // alternative; a failed QCOMPARE returns before it gets that far.
        QCOMPARE(value.index(), stored.index());
        if (kind == Kind::Text) {
            // A null QString was bound as empty text and comes back as empty text, never as NULL.
            QCOMPARE(std::get<QString>(value), std::get<QString>(stored));
            // Needed beside the comparison above, because QString counts a null string and an
            // empty one as equal.
            QVERIFY(!std::get<QString>(value).isNull());
        } else {
            QVERIFY(value == stored);
        }
        // Exactly one of these five holds for each row, so no accessor converts: for the stored
        // 2.0, real() has a value while integer() has none.
        QCOMPARE(row.isNull(u"v"), kind == Kind::Null);
        QCOMPARE(row.integer(u"v").has_value(), kind == Kind::Integer);
        QCOMPARE(row.real(u"v").has_value(), kind == Kind::Real);
        QCOMPARE(row.text(u"v").has_value(), kind == Kind::Text);
        QCOMPARE(row.bytes(u"v").has_value(), kind == Kind::Bytes);
        // The key beside the tested value must come through intact, even when that value is larger
        // than a chunk.
        QCOMPARE(row.integer(u"k"), std::optional<qint64>(1));
    }

    void missingColumnReadsAsNull()
    {
        Connection *db = openFresh();
        const ResultSet result = awaitTask(db->select(QStringLiteral("SELECT 7 AS id, 'x' AS question")));
        const Row row = result.at(0);
        // A column the result lacks reads like a stored NULL, so callers cannot tell a misspelt
        // name from an empty cell by the value; columns() can tell them.
        QVERIFY(std::holds_alternative<std::monostate>(row.value(u"answer")));
        QVERIFY(row.isNull(u"answer"));
        QVERIFY(!row.text(u"answer"));
        QVERIFY(!row.integer(u"Id")); // names are matched as written
        // The names come in the order of the select list, with the aliases in place of the
        // expressions.
        QCOMPARE(result.columns(), (QStringList{QStringLiteral("id"), QStringLiteral("question")}));

        // A row from nowhere (past the end, or made empty) has no columns at all.
        QVERIFY(result.at(1).isNull(u"id"));
        QVERIFY(Row().isNull(u"id"));
        QCOMPARE(ResultSet().size(), 0);
    }

    void manyRowsKeepEveryValue()
    {
        // Enough rows and text to fill blocks of cells and chunks of text of every size, the largest too.
        constexpr int rows = 150'000;
        const QString path = freshPath();
        {
            // The raw handle lives in its own block, so it is gone before the layer opens the same
            // file.
            bankfixture::RawDb raw(path);
            raw.exec(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, word TEXT, n REAL, b BLOB)"));
            // Row 16 gets 'row 16 ' with three é (16 % 13), 4.0 and one zero byte. Row 15 gets
            // NULL because 3 divides it, and row 5 an empty blob, which must stay apart from NULL.
            // Quarters are exact in binary, so the doubles can be compared with ==.
            raw.exec(
                QStringLiteral("WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < %1) "
                               "INSERT INTO t SELECT i, printf('row %d ', i) || substr('ééééééééééééé', 1, i % 13), "
                               "i / 4.0, CASE WHEN i % 3 = 0 THEN NULL ELSE zeroblob(i % 5) END FROM seq")
                    .arg(rows));
        }
        Connection *db = awaitTask(open(path));
        // The order by k is what lets the loop expect key i at index i - 1.
        const ResultSet result = awaitTask(db->select(QStringLiteral("SELECT * FROM t ORDER BY k")));
        QCOMPARE(result.size(), rows);
        for (int i = 1; i <= rows; ++i) {
            const Row row = result.at(i - 1);
            QCOMPARE(row.integer(u"k"), std::optional<qint64>(i));
            // Rebuilds the text on the Qt side. For multiples of 13 the count is 0 and the text
            // ends with the blank after the number.
            const QString expected = QStringLiteral("row %1 ").arg(i) + QString(i % 13, QChar(u'é'));
            QCOMPARE(row.text(u"word"), std::optional<QString>(expected));
            QCOMPARE(row.real(u"n"), std::optional<double>(i / 4.0));
            if (i % 3 == 0)
                QVERIFY(row.isNull(u"b"));
            else
                QCOMPARE(row.bytes(u"b"), std::optional<QByteArray>(QByteArray(i % 5, '\0')));
        }
    }

    void rowsThatOutgrowTheirRoomKeepEveryValue()
    {
        // Rows of an odd number of ASCII bytes, then non-ASCII texts that together need more room than a row
        // is first given, so rows move on to fresh chunks half-written; read again after the first result has
        // gone, so the second one is written into the chunks the first gave back.
        constexpr int rows = 12'000;
        const QString path = freshPath();
        {
            bankfixture::RawDb raw(path);
            raw.exec(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, a TEXT, b TEXT, c TEXT)"));
            // The length 1 + 2 * (i % 8) runs over the odd numbers 1 to 15. Row 1 gets 'abc', then
            // '1 ' with 151 ü, then 301 日. The printf makes a run of x of the wanted length, and
            // replace swaps each for a wider character: ü takes two bytes in UTF-8, 日 three.
            raw.exec(QStringLiteral("WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < %1) "
                                    "INSERT INTO t SELECT i, substr('abcdefghijklmnopq', 1, 1 + 2 * (i % 8)), "
                                    "printf('%d ', i) || replace(printf('%.*c', 150 + i % 50, 'x'), 'x', 'ü'), "
                                    "replace(printf('%.*c', 300 + i % 7, 'x'), 'x', '日') FROM seq")
                         .arg(rows));
        }
        Connection *db = awaitTask(open(path));
        for (int pass = 0; pass < 2; ++pass) {
            // The result has to stay inside the loop: kept alive across passes, it would hold on
            // to its chunks and the second pass would not be written into used ones.
            const ResultSet result = awaitTask(db->select(QStringLiteral("SELECT * FROM t ORDER BY k")));
            QCOMPARE(result.size(), rows);
            for (int i = 1; i <= rows; ++i) {
                const Row row = result.at(i - 1);
                QCOMPARE(row.integer(u"k"), std::optional<qint64>(i));
                QCOMPARE(row.text(u"a"),
                         std::optional<QString>(QStringLiteral("abcdefghijklmnopq").left(1 + 2 * (i % 8))));
                QCOMPARE(row.text(u"b"),
                         std::optional<QString>(QString::number(i) + u' ' + QString(150 + i % 50, QChar(u'ü'))));
                QCOMPARE(row.text(u"c"), std::optional<QString>(QString(300 + i % 7, QChar(u'日'))));
            }
        }
    }

    void resultIsASnapshot()
    {
        Connection *db = openFresh();
        awaitTask(db->update(QStringLiteral("CREATE TABLE t (v INTEGER)"), {}));
        awaitTask(db->update(QStringLiteral("INSERT INTO t VALUES (0)"), {}));
        const ResultSet before = awaitTask(db->select(QStringLiteral("SELECT v FROM t")));
        // The change comes after the select has finished but while its result is held. Reading 0
        // below shows that the rows are copies and not a view of the table.
        awaitTask(db->update(QStringLiteral("UPDATE t SET v = ?"), {SqlValue(qint64(1))}));
        QCOMPARE(before.at(0).integer(u"v"), std::optional<qint64>(0));
    }

    // The codes are SQLite's: 1 is a general error, 21 misuse and 25 an argument out of range. An
    // extended code keeps the primary one in its low byte: 1299 is 19 (constraint) + 5 * 256.
    void failingStatementSaysWhatFailed_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<platform::sqlite::SqlArguments>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("argumentsInText");

        const QString table = QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT NOT NULL)");
        // The setup is empty, so the table is missing and the statement fails before any argument
        // is bound; the error must list the arguments all the same.
        QTest::newRow("no such table") << QString() << QStringLiteral("SELECT * FROM questions WHERE id = ?")
                                       << SqlArguments{SqlValue(qint64(42))} << 1
                                       << QStringLiteral("no such table: questions") << QStringLiteral("[42]");
        // The table has to exist here, or the error would be about the table and never reach the
        // column.
        QTest::newRow("no such column") << table << QStringLiteral("SELECT * FROM t WHERE completed = 0")
                                        << SqlArguments{} << 1 << QStringLiteral("no such column: completed")
                                        << QStringLiteral("[]");
        QTest::newRow("syntax error") << QString() << QStringLiteral("SELEC 1") << SqlArguments{} << 1
                                      << QStringLiteral("near \"SELEC\": syntax error") << QStringLiteral("[]");
        // The extended code tells which constraint: SQLITE_CONSTRAINT_NOTNULL.
        QTest::newRow("extended code") << table << QStringLiteral("INSERT INTO t (id, v) VALUES (?, ?)")
                                       << SqlArguments{SqlValue(qint64(1)), SqlValue()} << 1299
                                       << QStringLiteral("NOT NULL constraint failed: t.v")
                                       << QStringLiteral("[1, NULL]");
        // Shows how each kind is written in the error text: a quote inside text is doubled, bytes
        // are in hexadecimal, and NULL stands without quotes.
        QTest::newRow("every kind of argument")
            << QString() << QStringLiteral("SELECT ?, ?, ?, ?, ? FROM nowhere")
            << SqlArguments{SqlValue(qint64(-3)), SqlValue(0.25), SqlValue(QStringLiteral("it's")),
                            SqlValue(QByteArray("\x0a\x0b")), SqlValue()}
            << 1 << QStringLiteral("no such table: nowhere") << QStringLiteral("[-3, 0.25, 'it''s', x'0a0b', NULL]");
        // A second statement would silently never run.
        QTest::newRow("two statements") << table << QStringLiteral("UPDATE t SET v = 'a'; DELETE FROM t")
                                        << SqlArguments{} << 21
                                        << QStringLiteral("The SQL text holds more than one statement")
                                        << QStringLiteral("[]");
        // A count that does not match is an error in both directions. SQLite itself would treat a
        // parameter left unbound as NULL, and this update would then match no row and seem to
        // succeed.
        QTest::newRow("too few arguments")
            << table << QStringLiteral("UPDATE t SET v = ? WHERE id = ?") << SqlArguments{SqlValue(qint64(1))} << 25
            << QStringLiteral("The statement takes 2 arguments but 1 were given") << QStringLiteral("[1]");
        QTest::newRow("too many arguments")
            << table << QStringLiteral("SELECT * FROM t") << SqlArguments{SqlValue(qint64(1))} << 25
            << QStringLiteral("The statement takes 0 arguments but 1 were given") << QStringLiteral("[1]");
        QTest::newRow("no statement at all")
            << QString() << QStringLiteral("  -- nothing\n") << SqlArguments{} << 21
            << QStringLiteral("The SQL text holds no statement") << QStringLiteral("[]");
    }

    void failingStatementSaysWhatFailed()
    {
        QFETCH(QString, setup);
        QFETCH(QString, sql);
        QFETCH(SqlArguments, arguments);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, argumentsInText);

        Connection *db = openFresh();
        // The setup goes through the same connection and must succeed; only the statement after it
        // is meant to fail.
        if (!setup.isEmpty())
            awaitTask(db->update(setup, {}));
        // Sends reads through select and the rest through update. The comment-only text is trimmed
        // first and counts as a read by its dash, while the misspelt 'SELEC 1' does not start with
        // SELECT and goes through update.
        const bool isSelect = sql.startsWith(QStringLiteral("SELECT")) || sql.trimmed().startsWith(u'-');
        const auto error = isSelect ? failureOf<DatabaseError>(db->select(sql, arguments))
                                    : failureOf<DatabaseError>(db->update(sql, arguments));
        QVERIFY(error);
        QCOMPARE(error->code(), code);
        QCOMPARE(error->message(), message);
        QCOMPARE(error->sql(), sql);
        // Only the number is compared here; the values themselves are checked through their
        // written form in the error text below.
        QCOMPARE(error->arguments().size(), arguments.size());
        // what() is what ends up in a log, so it has to carry message, code, statement and
        // arguments together.
        const QString text = QString::fromUtf8(error->what());
        QVERIFY2(text.contains(message), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("code %1").arg(code)), qPrintable(text));
        QVERIFY2(text.contains(sql), qPrintable(text));
        QVERIFY2(text.contains(argumentsInText), qPrintable(text));
    }

    void fileThatIsNoDatabaseFailsOnItsFirstStatement()
    {
        const QString path = freshPath();
        bankfixture::writeFile(path, QByteArrayLiteral("These are my notes, not a database at all.\n"));
        Connection *db = awaitTask(open(path)); // the open reads nothing
        const auto error =
            failureOf<DatabaseError>(db->select(QStringLiteral("SELECT * FROM questions WHERE completed = 0")));
        QVERIFY(error);
        // SQLite's code for a file that is not a database (SQLITE_NOTADB). It appears once the
        // first statement makes SQLite read the header.
        QCOMPARE(error->code(), 26);
        QCOMPARE(error->message(), QStringLiteral("file is not a database"));
    }

    void longArgumentIsCutInTheTextOnly()
    {
        Connection *db = openFresh();
        // No table of that name exists, so the statement fails with this argument attached. The
        // error object must keep all 5000 characters, while its whole text, statement included,
        // stays below 1000.
        const QString pasted(5000, u'y');
        const auto error = failureOf<DatabaseError>(
            db->select(QStringLiteral("SELECT * FROM questions WHERE question LIKE ?"), {SqlValue(pasted)}));
        QVERIFY(error);
        QCOMPARE(std::get<QString>(error->arguments().at(0)), pasted);
        QVERIFY(QString::fromUtf8(error->what()).size() < 1000);
    }

    void describeValue_data()
    {
        QTest::addColumn<SqlValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << SqlValue(qint64(42)) << QStringLiteral("42");
        QTest::newRow("negative") << SqlValue(qint64(-7)) << QStringLiteral("-7");
        QTest::newRow("double") << SqlValue(1.5) << QStringLiteral("1.5");
        // The '.0' keeps a whole double apart from the integer 2 in an error text.
        QTest::newRow("whole double") << SqlValue(2.0) << QStringLiteral("2.0");
        QTest::newRow("text") << SqlValue(QStringLiteral("text")) << QStringLiteral("'text'");
        QTest::newRow("quote doubled") << SqlValue(QStringLiteral("it's")) << QStringLiteral("'it''s'");
        QTest::newRow("bytes") << SqlValue(QByteArray("\x0a\x0b")) << QStringLiteral("x'0a0b'");
        QTest::newRow("null") << SqlValue() << QStringLiteral("NULL");
    }

    void describeValue()
    {
        QFETCH(SqlValue, value);
        QFETCH(QString, text);
        QCOMPARE(platform::sqlite::describeValue(value), text);
    }

    void openCreatesTheFileAndItsDirectory()
    {
        // Several levels of the path are missing, so making just the last folder would not be
        // enough.
        const QString path = _dir.filePath(QStringLiteral("deep/er/still/bank.db"));
        // Asking must not open anything itself; the same question is put again after the open,
        // when the answer has changed.
        QVERIFY(!isOpen(path));
        Connection *db = awaitTask(open(path));
        QVERIFY(db);
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(QFileInfo(path).size(), 0); // no schema, no version step
        QVERIFY(isOpen(path));
    }

    void overlappingOpensEndWithOneConnection()
    {
        const QString path = freshPath();
        // A different string for the same file. The layer has to compare paths in a cleaned form,
        // or it would hold two connections to one database.
        const QString sameFileOtherSpelling = QFileInfo(path).absolutePath() + QStringLiteral("/./test.db");
        // All three opens are started before any is awaited, so the later ones arrive while the
        // first may still be under way and have to join it.
        auto first = open(path);
        auto second = open(path);
        auto third = open(sameFileOtherSpelling);
        // A task can only be moved, and awaiting it uses it up.
        Connection *a = awaitTask(std::move(first));
        Connection *b = awaitTask(std::move(second));
        Connection *c = awaitTask(std::move(third));
        QVERIFY(a);
        QCOMPARE(b, a);
        QCOMPARE(c, a);
        // An open that comes after the others have finished must find the same connection as well.
        QCOMPARE(awaitTask(open(path)), a);
    }

    void failedOpenLeavesNothingBehind()
    {
        // A file stands where the directory should be: the open cannot make it.
        const QString blocker = _dir.filePath(QStringLiteral("blocker%1").arg(++_counter));
        bankfixture::writeFile(blocker, "x");
        const QString path = blocker + QStringLiteral("/bank.db");
        // Two overlapping opens again, this time bound to fail: the second has to get the error
        // too, not a null connection or an endless wait.
        auto first = open(path);
        auto overlapping = open(path);
        QVERIFY(failureOf<DatabaseError>(std::move(first)));
        QVERIFY(failureOf<DatabaseError>(std::move(overlapping)));
        // A failed open must leave no entry for the path, or the retry below would be given the
        // old failure.
        QVERIFY(!isOpen(path));

        // Once the way is clear, the next open tries again and succeeds.
        QVERIFY(QFile::remove(blocker));
        QVERIFY(awaitTask(open(path)));
        QVERIFY(isOpen(path));
    }

    void statementsRunInTheOrderTheyArrive()
    {
        Connection *db = openFresh();
        awaitTask(db->update(QStringLiteral("CREATE TABLE t (v INTEGER)"), {}));
        awaitTask(db->update(QStringLiteral("INSERT INTO t VALUES (0)"), {}));
        // All 40 statements are started before the first is awaited, so their order rests on the
        // worker's queue and not on this loop.
        std::vector<QCoro::Task<ResultSet>> reads;
        std::vector<QCoro::Task<qint64>> writes;
        for (qint64 i = 1; i <= 20; ++i) {
            writes.push_back(db->update(QStringLiteral("UPDATE t SET v = ?"), {SqlValue(i)}));
            reads.push_back(db->select(QStringLiteral("SELECT v FROM t")));
        }
        // Read i has to see exactly i: run ahead of its own write it would give i - 1, and after
        // the next one i + 1.
        for (qint64 i = 1; i <= 20; ++i) {
            QCOMPARE(awaitTask(std::move(writes[i - 1])), 1);
            QCOMPARE(awaitTask(std::move(reads[i - 1])).at(0).integer(u"v"), std::optional<qint64>(i));
        }
    }

    void updateCountsChangedRows()
    {
        Connection *db = openFresh();
        awaitTask(db->update(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, done INTEGER)"), {}));
        awaitTask(db->update(QStringLiteral("INSERT INTO t VALUES (1, 0), (2, 0), (3, 1)"), {}));
        // Rows 1 and 2 match and row 3 is already done, so the count is of rows the statement
        // changed, not of rows in the table.
        QCOMPARE(awaitTask(db->update(QStringLiteral("UPDATE t SET done = ? WHERE done = 0"), {SqlValue(qint64(1))})),
                 2);
        // No row has id 99. That is no error, and the 2 from the statement before must not carry
        // over.
        QCOMPARE(awaitTask(db->update(QStringLiteral("UPDATE t SET done = ? WHERE id = ?"),
                                      {SqlValue(qint64(1)), SqlValue(qint64(99))})),
                 0);
    }

    void theEventLoopKeepsRunningDuringALongStatement()
    {
        Connection *db = openFresh();
        // Counted by a timer on this thread. If the statement ran here instead of on the worker,
        // the loop would stand still and the timer could not fire.
        int ticks = 0;
        QTimer timer;
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start();
        // A deliberately slow statement: a few hundred milliseconds on the worker.
        const ResultSet result = awaitTask(db->select(
            QStringLiteral("WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < 2000000) "
                           "SELECT count(*) AS n FROM seq")));
        QCOMPARE(result.at(0).integer(u"n"), std::optional<qint64>(2'000'000));
        // The bar is low because the machine may be busy: a loop that runs gives far more ticks
        // from a 1 ms timer over such a statement, and a blocked one hardly any.
        QVERIFY2(ticks >= 3, qPrintable(QStringLiteral("%1 ticks").arg(ticks)));
    }

    void inspectTellsWhatStandsThere_data()
    {
        // A null array means that no file is written, an empty but non-null one that an empty file
        // is. QByteArray() and QByteArray("") differ in just this, though they compare equal.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("schema");
        // The state travels as an int, which QTest can carry without declaring FileState as a
        // metatype.
        QTest::addColumn<int>("state");

        QTest::newRow("nothing") << QByteArray() << QString() << int(FileState::Missing);
        QTest::newRow("empty file") << QByteArray("") << QString() << int(FileState::Empty);
        QTest::newRow("text file") << QByteArray("just some notes\n") << QString() << int(FileState::Unusable);
        // Full of zeros is not the same as empty: the file has a size but no database header.
        QTest::newRow("zero bytes") << QByteArray(8192, '\0') << QString() << int(FileState::Unusable);
        // A sound database still counts as unusable when the probe finds nothing in it.
        QTest::newRow("database without the table")
            << QByteArray() << QStringLiteral("CREATE TABLE scores (v INTEGER)") << int(FileState::Unusable);
        QTest::newRow("database with the table")
            << QByteArray() << QStringLiteral("CREATE TABLE questions (id INTEGER PRIMARY KEY)")
            << int(FileState::Usable);
    }

    void inspectTellsWhatStandsThere()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, schema);
        QFETCH(int, state);

        const QString path = freshPath();
        // A schema wins over content, and with neither the path stays bare. The RawDb is a
        // temporary that ends with its statement, so the file is no longer held by it when it is
        // inspected.
        if (!schema.isEmpty())
            bankfixture::RawDb(path).exec(schema);
        else if (!content.isNull())
            bankfixture::writeFile(path, content);
        // Gives a row exactly when the table exists. Asking sqlite_master instead of the table
        // itself makes a missing table an empty answer and not an error.
        const QString probe = QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'questions'");
        QCOMPARE(int(inspectOnWorker(path, probe)), state);
        // Inspecting must not leave a connection registered for the path, since an open connection
        // keeps a seed from being installed.
        QVERIFY(!isOpen(path));
        if (content.isNull() && schema.isEmpty())
            QVERIFY(!QFileInfo::exists(path)); // looking creates nothing
    }

    void installNeverGoesUnderAnOpenConnection()
    {
        // An open on a fresh path creates an empty file; that file is now in use and must stay.
        const QString path = freshPath();
        // The pointer is dropped, but the layer keeps the connection open.
        awaitTask(open(path));
        const QString probe = QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'questions'");
        // The file is empty, a state in which the next test does get its seed installed; the open
        // connection alone makes the difference here.
        const InstallOutcome outcome = installOnWorker(path, QByteArrayLiteral("seed"), probe);
        QVERIFY(!outcome.installed);
        // Still empty: not one of the seed's four bytes was written.
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    void installMovesAStaleJournalAside()
    {
        const QString path = freshPath();
        bankfixture::writeFile(path, "");
        // SQLite looks for a rollback journal under exactly this name. Left beside the new file,
        // an old one could be taken for that file's own and played back into it.
        bankfixture::writeFile(path + QStringLiteral("-journal"), "an old journal");
        const QString probe = QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'questions'");
        // These bytes are no database, and the install does not mind: it places what it is given.
        const InstallOutcome outcome = installOnWorker(path, QByteArrayLiteral("seed bytes"), probe);
        QVERIFY(outcome.installed);
        QVERIFY(outcome.keptAsideAs.isEmpty()); // an empty file holds nothing to keep
        QCOMPARE(bankfixture::readFile(path), QByteArrayLiteral("seed bytes"));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
        // The end of the new name varies, so the journal is looked up by pattern. It must be there
        // once and with its content unchanged: moved, not deleted.
        const QStringList aside = QFileInfo(path).dir().entryList({QStringLiteral("test.db-journal.broken-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(bankfixture::readFile(QFileInfo(path).dir().filePath(aside.at(0))),
                 QByteArrayLiteral("an old journal"));
    }
};

// The test class is declared in this source file and not in a header, so moc's output for its
// Q_OBJECT has to be included at the end.
BRAINVALE_TEST_GUILESS_MAIN(TestSqliteLayer)
#include "test_sqlite_layer.moc"
