// menucheck --expect, the answer key, run as a tool runs it: on a small definition shaped as the
// shortcut rule's tree of tst_shortcutrule (a tie of F3, an autocheck submenu entry, a hidden
// menu, a disabled entry and a disabled submenu entry) with a radio group of autocheck entries,
// one without autocheck and rows for each picture rule; the choices and key presses taken in
// order; what each row reads in both programs; the real definition; and the usage errors.
#include <QtTest>

namespace {

// Starts menucheck as a child process on a definition written to a temporary file, and checks its
// exit code, its streams and the JSON it prints. For the key, menucheck() gives a Run, answerKey()
// parses its output, and small helpers flatten the document into lists to compare; errors() reads
// the Run itself. No state passes between runs. The data tables rest on this fixture, so adding,
// moving or renaming a record here can change their expected values. A ShortCut with Ctrl is 16384
// plus the key's code: 16467 is 16384 + 83, the code of S, shown as Ctrl+S.
const QByteArray kFixture = R"(object Form32: TForm32
  Menu = MainMenu1
  object MainMenu1: TMainMenu
    AutoHotkeys = maManual
    object A: TMenuItem
      Caption = 'A'
      HelpContext = 30
      object A1: TMenuItem
        Caption = 'A1'
        ShortCut = 16467
        Hint = 'Save|Saves it'
      end
      object Sub: TMenuItem
        Caption = 'Sub'
        AutoCheck = True
        ShortCut = 16450
        object Deep: TMenuItem
          Caption = 'Deep'
          AutoCheck = True
          HelpContext = 7
          ShortCut = 114
        end
        object Twin: TMenuItem
          Caption = 'Twin'
          ShortCut = 16450
        end
      end
      object Language: TMenuItem
        Caption = 'Language'
        object En: TMenuItem
          Caption = 'English'
          AutoCheck = True
          GroupIndex = 9
          RadioItem = True
          ShortCut = 16433
        end
        object Fr: TMenuItem
          Caption = 'Fran'#231'ais'
          AutoCheck = True
          GroupIndex = 9
          RadioItem = True
        end
      end
      object Level: TMenuItem
        Caption = 'Level'
        object Full: TMenuItem
          Caption = 'Full'
          Checked = True
          GroupIndex = 48
          RadioItem = True
        end
        object Simple: TMenuItem
          Caption = 'Simple'
          GroupIndex = 48
          RadioItem = True
        end
      end
      object Word: TMenuItem
        Caption = 'Word'
        object Phrase: TMenuItem
          Caption = 'Phrase'
          AutoCheck = True
        end
      end
      object Slash: TMenuItem
        Caption = 'Word/Phrase'
        AutoCheck = True
      end
      object Amp: TMenuItem
        Caption = 'R&&D && &Tea'
        AutoCheck = True
      end
    end
    object H: TMenuItem
      Caption = 'H'
      Visible = False
      object H1: TMenuItem
        Caption = 'H1'
        AutoCheck = True
        ShortCut = 16456
      end
    end
    object C: TMenuItem
      Caption = 'C'
      object Off: TMenuItem
        Caption = 'Off'
        Enabled = False
        object Below: TMenuItem
          Caption = 'Below'
          AutoCheck = True
          ShortCut = 16452
        end
      end
      object Late: TMenuItem
        Caption = 'Late'
        AutoCheck = True
        ShortCut = 114
      end
      object Dead: TMenuItem
        Caption = 'Dead'
        AutoCheck = True
        Enabled = False
        ShortCut = 16453
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object Gone: TMenuItem
        Caption = 'Gone'
        Visible = False
      end
    end
    object P: TMenuItem
      Caption = 'Pictures'
      ImageIndex = 6
      object Pic: TMenuItem
        Caption = 'Pic'
        ImageIndex = 3
      end
      object Out: TMenuItem
        Caption = 'Out'
        ImageIndex = 190
      end
      object N2: TMenuItem
        Caption = '-'
        HelpContext = 5
        Hint = 'never highlighted'
      end
      object Own: TMenuItem
        Caption = 'Own'
        Bitmap = {file 'key.bmp'}
      end
      object Both: TMenuItem
        Caption = 'Both'
        ImageIndex = 4
        Bitmap = {file 'expandall.bmp'}
      end
      object Mark: TMenuItem
        Caption = 'Mark'
        Checked = True
      end
      object MarkOwn: TMenuItem
        Caption = 'Mark own'
        Checked = True
        Bitmap = {file 'collapseall.bmp'}
      end
      object Grey: TMenuItem
        Caption = 'Grey'
        Enabled = False
        ImageIndex = 5
      end
    end
  end
end
)";

// What one run left behind. The default exit code of -1 stands for a run that gave no result
// (fixture not written, no start, a crash or a timeout); no test expects -1, so such a run cannot
// pass for a real one.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// menucheck with `arguments`, "DEF" standing for the fixture's file.
Run menucheck(QStringList arguments, const QByteArray& definition = kFixture)
{
    // The directory and the file in it go away on return, so the program must be done with them by
    // then. The process is declared later and so destroyed first: after a timeout it is killed
    // before its file is removed.
    QTemporaryDir dir;
    const QString file = dir.filePath("fixture.dfm");
    QFile fixture(file);
    if (!fixture.open(QIODevice::WriteOnly) || fixture.write(definition) != definition.size())
        return {};
    // The write may still sit in the buffer; closing puts it on disk before the other process
    // reads it.
    fixture.close();
    // The pattern is anchored so that just an argument that is exactly DEF becomes the path; a
    // caption or option that merely contains those letters stays as it is.
    arguments.replaceInStrings(QRegularExpression("^DEF$"), file);
    QProcess process;
    process.start(MENUCHECK_BINARY, arguments);
    // False also when the program could not be started. A crash does finish in time, so the exit
    // status is asked as well.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// The parsed key after `options`, which keep their order between --expect and the file. A failed
// run gives an empty object and a warning with the program's own error text; the callers then fail
// on their comparisons, and the warning tells why.
QJsonObject answerKey(const QStringList& options, const QByteArray& definition = kFixture)
{
    const Run run = menucheck(QStringList{"--expect"} + options + QStringList{"DEF"}, definition);
    if (run.exitCode != 0) {
        qWarning("menucheck: %d %s", run.exitCode, run.err.constData());
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

// The rows of all menus in one list, in document order. The bar counts as a menu here, so titles
// such as A and P are found by name like other rows.
QList<QJsonObject> rowsOf(const QJsonObject& key)
{
    QList<QJsonObject> rows;
    for (const QJsonValue& menu : key["menus"].toArray())
        for (const QJsonValue& row : menu["rows"].toArray())
            rows << row.toObject();
    return rows;
}

// Record names, not captions, of the rows marked as checked, sorted so that the order of the menus
// does not matter; an expected list must therefore be sorted too.
QStringList checkedRows(const QJsonObject& key)
{
    QStringList names;
    for (const QJsonObject& row : rowsOf(key))
        if (row["checked"].toBool())
            names << row["name"].toString();
    names.sort();
    return names;
}

// Each menu's captions joined with a slash, in document order. The bar has no captions on its path
// and comes out as the empty string.
QStringList pathsOf(const QJsonObject& key)
{
    QStringList paths;
    for (const QJsonValue& menu : key["menus"].toArray()) {
        QStringList path;
        for (const QJsonValue& caption : menu["path"].toArray())
            path << caption.toString();
        paths << path.join('/');
    }
    return paths;
}

// The record names of one menu's rows in their order, the menu being given by its captions as
// pathsOf() joins them. An unknown path gives one telling element instead of an empty list, so a
// failed comparison prints which menu was missing.
QStringList rowNames(const QJsonObject& key, const QString& path)
{
    const int index = int(pathsOf(key).indexOf(path));
    QStringList names;
    if (index < 0)
        return {"no menu " + path};
    for (const QJsonValue& row : key["menus"].toArray()[index].toObject()["rows"].toArray())
        names << row["name"].toString();
    return names;
}

// A file that cannot be opened gives an empty array, the same as an empty file; the comparisons
// that follow have to notice it.
QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAnswerKey : public QObject {
    Q_OBJECT

private slots:
    void choicesAndKeys_data();
    void choicesAndKeys();
    void everyMenuAsItOpens();
    void rows_data();
    void rows();
    void realDefinition();
    void errors_data();
    void errors();
};

// `steps` holds option and value in turn, as on the command line. `consumed` has one entry for
// each --press and none for a --choose, so its length differs from the number of steps when the
// two are mixed.
void TestAnswerKey::choicesAndKeys_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("checked");  // the rows checked as their menus open
    QTest::addColumn<QList<bool>>("consumed"); // of each key pressed

    // The three records the fixture itself has as checked. Sub is missing although the walk opens
    // its menu and so chooses it: A's rows were read before that.
    const QStringList start{"Full", "Mark", "MarkOwn"};
    // Adds the names a case expects to the three and sorts them, as checkedRows() does.
    const auto with = [&start](const QStringList& more) {
        QStringList names = start + more;
        names.sort();
        return names;
    };
    QTest::newRow("at start") << QStringList{} << start << QList<bool>{};
    QTest::newRow("an autocheck radio entry takes the mark")
        << QStringList{"--choose", "A/Language/English"} << with({"En"}) << QList<bool>{};
    QTest::newRow("a mate takes it over")
        << QStringList{"--choose", "A/Language/English", "--choose", "A/Language/Français"}
        << with({"Fr"}) << QList<bool>{};
    // AutoCheck toggles even a radio entry: the first choice checks En, the second unchecks it,
    // and no mate takes the mark.
    QTest::newRow("the checked one again leaves the group empty")
        << QStringList{"--choose", "A/Language/English", "--choose", "A/Language/English"} << start
        << QList<bool>{};
    // Simple has no AutoCheck, so choosing it moves no mark and Full keeps its own.
    QTest::newRow("a radio entry without autocheck changes nothing")
        << QStringList{"--choose", "A/Level/Simple"} << start << QList<bool>{};
    // A disabled entry can still be named as the last caption of a path: the run succeeds and the
    // choice has no effect. Going on below a disabled submenu entry is an error instead, as
    // errors_data() has it.
    QTest::newRow("a disabled autocheck entry changes nothing")
        << QStringList{"--choose", "C/Dead"} << start << QList<bool>{};
    QTest::newRow("by the caption as shown")
        << QStringList{"--choose", "A/R&D & Tea"} << with({"Amp"}) << QList<bool>{};
    // The path fits two records: Phrase in the menu Word, and the entry Slash whose caption is
    // 'Word/Phrase'. Both have AutoCheck, so the checked name tells which one was taken.
    QTest::newRow("a caption holding a slash is taken whole, before a shorter one")
        << QStringList{"--choose", "A/Word/Phrase"} << with({"Slash"}) << QList<bool>{};
    // Its menu's opening chooses it once more as the key's walk opens it, after A was read.
    QTest::newRow("opening an autocheck submenu entry chooses it")
        << QStringList{"--choose", "A/Sub"} << with({"Sub"}) << QList<bool>{};
    // Sub is checked as its menu opens on the way, then Deep is chosen. The walk reads Sub's mark
    // in A before opening Sub toggles it again, so both names appear.
    QTest::newRow("a choice opens the menus on its way")
        << QStringList{"--choose", "A/Sub/Deep"} << with({"Deep", "Sub"}) << QList<bool>{};
    // A1 carries Ctrl+S but has no AutoCheck, so `consumed` is the one trace the key leaves.
    QTest::newRow("a key: the records on its path, nothing to see")
        << QStringList{"--press", "Ctrl+S"} << start << QList<bool>{true};
    // Deep and Late both have shortcut 114, F3. Deep lies in A, before C, so it wins; its parent
    // Sub is chosen with it and Late stays unchecked.
    QTest::newRow("a tie goes to the first record depth first")
        << QStringList{"--press", "F3"} << with({"Deep", "Sub"}) << QList<bool>{true};
    // H1 has AutoCheck, but its menu is hidden and not in the key, so its mark cannot show; that
    // the key was consumed is what proves the record was found.
    QTest::newRow("an entry of a hidden menu is found")
        << QStringList{"--press", "Ctrl+H"} << start << QList<bool>{true};
    QTest::newRow("a disabled entry: consumed, nothing chosen")
        << QStringList{"--press", "Ctrl+E"} << start << QList<bool>{true};
    QTest::newRow("below a disabled entry: consumed, nothing chosen")
        << QStringList{"--press", "Ctrl+D"} << start << QList<bool>{true};
    QTest::newRow("a key no record has")
        << QStringList{"--press", "Ctrl+Q"} << start << QList<bool>{false};
    // The first press finds A1. The other two name the same key with Shift added, in either order;
    // they are valid keys that no record has, so they are not consumed and raise no error.
    QTest::newRow("letter case ignored, modifiers in any order")
        << QStringList{"--press", "ctrl+s", "--press", "Shift+Ctrl+S", "--press", "Ctrl+Shift+S"}
        << start << QList<bool>{true, false, false};
    // This case and the next take the same two steps in opposite order. Ctrl+1 chooses En, and the
    // later step wins the group's mark: Fr here, En there.
    QTest::newRow("a key, then a choice")
        << QStringList{"--press", "Ctrl+1", "--choose", "A/Language/Français"} << with({"Fr"})
        << QList<bool>{true};
    QTest::newRow("a choice, then a key")
        << QStringList{"--choose", "A/Language/Français", "--press", "Ctrl+1"} << with({"En"})
        << QList<bool>{true};
}

void TestAnswerKey::choicesAndKeys()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, checked);
    QFETCH(QList<bool>, consumed);

    const QJsonObject key = answerKey(steps);
    // Also catches a failed run: in the empty object the version reads as 0.
    QCOMPARE(key["version"].toInt(), 1);
    QCOMPARE(checkedRows(key), checked);
    // The key says what it was made after, in order.
    const QJsonArray after = key["after"].toArray();
    // Two arguments make one step, so entry i of the array belongs to steps[2 * i] and its value
    // to steps[2 * i + 1].
    QCOMPARE(after.size(), steps.size() / 2);
    QList<bool> pressed;
    for (int i = 0; i < after.size(); ++i) {
        const QJsonObject step = after[i].toObject();
        if (steps[2 * i] == "--press") {
            // The key's text comes back as it was given, not in a normal form: "ctrl+s" stays in
            // lower case.
            QCOMPARE(step["press"].toString(), steps[2 * i + 1]);
            pressed << step["consumed"].toBool();
        } else {
            QStringList captions;
            for (const QJsonValue& caption : step["choose"].toArray())
                captions << caption.toString();
            // Joining hides where one caption ends and the next begins, so A/Word/Phrase matches
            // whichever way it was split; the checked rows settle that case.
            QCOMPARE(captions.join('/'), steps[2 * i + 1]);
        }
    }
    QCOMPARE(pressed, consumed);
}

void TestAnswerKey::everyMenuAsItOpens()
{
    // Both programs must list the same menus and rows; what differs between them is the pictures,
    // which rows_data() covers.
    for (const QString program : {"iconbench", "plainbench"}) {
        const QJsonObject key = answerKey({"--program", program});
        QCOMPARE(key["program"].toString(), program);
        // The bar, then depth first each menu that opens: not the hidden H's, not the disabled
        // Off's.
        QCOMPARE(pathsOf(key), (QStringList{"", "A", "A/Sub", "A/Language", "A/Level", "A/Word",
                                            "C", "Pictures"}));
        // Rows are listed by record name but paths by caption, hence P here and "Pictures" above.
        QCOMPARE(rowNames(key, ""), (QStringList{"A", "C", "P"}));
        // Line reduction ran as C opened: N1 stood last before the hidden Gone.
        QCOMPARE(rowNames(key, "C"), (QStringList{"Off", "Late", "Dead"}));
    }
    // Each row's fields in the documented order, and the document as a tool reads it: one line
    // a row.
    const Run run = menucheck({"--expect", "DEF"});
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> lines = run.out.split('\n');
    // The quotes are part of the search, so that a longer name beginning with A1 would not match.
    const auto row = std::find_if(lines.begin(), lines.end(),
                                  [](const QByteArray& line) { return line.contains("\"A1\""); });
    QVERIFY(row != lines.end());
    QStringList keys;
    // The field order is taken from the raw text because QJsonObject sorts its keys and would lose
    // it. The pattern takes quoted words followed by a colon, including the two inside `picture`:
    // 14 names for 12 fields of the row.
    for (const QRegularExpressionMatch& match :
         QRegularExpression(R"re("(\w+)":)re").globalMatch(QString::fromUtf8(*row)))
        keys << match.captured(1);
    QCOMPARE(keys, (QStringList{"name", "caption", "access_key", "separator", "submenu", "enabled",
                                "checked", "radio", "shortcut", "picture", "image", "own_bitmap",
                                "hint", "help_context"}));
    // No --program was given in this run, so this also fixes iconbench as the default.
    QVERIFY(run.out.startsWith("{\n  \"version\": 1,\n  \"program\": \"iconbench\",\n"));
}

// `fields` may leave out fields that a case is not about, but a nested object such as `picture` is
// compared whole and must be complete.
void TestAnswerKey::rows_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("fields"); // those the row must have, as JSON

    QTest::newRow("a title") << "iconbench"
                             << "A"
                             << QByteArray(R"({"submenu": true, "shortcut": "", "help_context": 30,
                                "picture": {"image": null, "own_bitmap": false}})");
    // P has ImageIndex 6 in the fixture, yet its key has no image: a title is reported without a
    // picture.
    QTest::newRow("a title that names an image: the toolkit draws it, without")
        << "iconbench"
        << "P" << QByteArray(R"({"picture": {"image": null, "own_bitmap": false}})");
    // The hint in the fixture is 'Save|Saves it', and the key holds the part after the bar. A1 has
    // no help context of its own and takes the 30 of A.
    QTest::newRow("shortcut text, long hint, help context from the title")
        << "iconbench"
        << "A1" << QByteArray(R"({"caption": "A1", "shortcut": "Ctrl+S", "hint": "Saves it",
                          "help_context": 30})");
    // Sub does have a ShortCut in the fixture, 16450 or Ctrl+B; its text is left out because the
    // row opens a menu. Twin has the same number and shows it.
    QTest::newRow("a submenu entry shows no shortcut text")
        << "iconbench"
        << "Sub" << QByteArray(R"({"submenu": true, "shortcut": ""})");
    QTest::newRow("its own help context first")
        << "iconbench"
        << "Deep" << QByteArray(R"({"help_context": 7, "shortcut": "F3"})");
    // Neither Twin nor its parent Sub has a help context, so the search goes on up to A and its
    // 30.
    QTest::newRow("help context two levels up")
        << "iconbench"
        << "Twin" << QByteArray(R"({"help_context": 30, "shortcut": "Ctrl+B"})");
    // In 'R&&D && &Tea' each doubled ampersand shows as one, and the single one marks T as the
    // access key.
    QTest::newRow("&& and the access key")
        << "iconbench"
        << "Amp" << QByteArray(R"({"caption": "R&D & Tea", "access_key": "T", "hint": ""})");
    QTest::newRow("no access key, UTF-8")
        << "iconbench"
        << "Fr" << QByteArray(R"({"caption": "Français", "access_key": null, "radio": true,
                          "checked": false})");
    QTest::newRow("a disabled submenu entry")
        << "iconbench"
        << "Off" << QByteArray(R"({"enabled": false, "submenu": true})");
    // N2 has a hint and help context 5 in the fixture; the key must show neither, nor the 30 or
    // any other value from above.
    QTest::newRow("a separator")
        << "iconbench"
        << "N2" << QByteArray(R"({"separator": true, "caption": "", "enabled": true, "hint": "",
                          "help_context": 0, "picture": {"image": null, "own_bitmap": false}})");
    // What the image column shows: a list image only where a list is bound and holds the index,
    // a bitmap where no list image comes first.
    const struct {
        const char* name;
        // The `picture` object expected from iconbench, and below it the one from plainbench. Both
        // shows the difference best: image 4 comes first in iconbench, while plainbench falls back
        // to the record's own bitmap.
        const char* icon;
        const char* plain;
    } pictures[] = {
        {"Pic", R"({"image": 3, "own_bitmap": false})", R"({"image": null, "own_bitmap": false})"},
        {"Out", R"({"image": null, "own_bitmap": false})",
         R"({"image": null, "own_bitmap": false})"},
        {"Own", R"({"image": null, "own_bitmap": true})", R"({"image": null, "own_bitmap": true})"},
        {"Both", R"({"image": 4, "own_bitmap": false})", R"({"image": null, "own_bitmap": true})"},
        {"Mark", R"({"image": null, "own_bitmap": false})",
         R"({"image": null, "own_bitmap": false})"},
        {"MarkOwn", R"({"image": null, "own_bitmap": true})",
         R"({"image": null, "own_bitmap": true})"},
        {"Grey", R"({"image": 5, "own_bitmap": false})", R"({"image": null, "own_bitmap": false})"},
    };
    // Two cases for each entry, named after the record and the program so that a failure tells
    // which pair it was.
    for (const auto& picture : pictures) {
        QTest::addRow("picture of %s, iconbench", picture.name)
            << "iconbench" << picture.name << QByteArray("{\"picture\": ") + picture.icon + "}";
        QTest::addRow("picture of %s, plainbench", picture.name)
            << "plainbench" << picture.name << QByteArray("{\"picture\": ") + picture.plain + "}";
    }
}

void TestAnswerKey::rows()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    QFETCH(QByteArray, fields);

    const QJsonObject wanted = QJsonDocument::fromJson(fields).object();
    // Malformed JSON in the table parses to an empty object, and the loop below would then compare
    // nothing and pass.
    QVERIFY2(!wanted.isEmpty(), fields.constData());
    // Kept in a variable because the iterator found below points into it.
    const QList<QJsonObject> rows = rowsOf(answerKey({"--program", program}));
    const auto row = std::find_if(rows.begin(), rows.end(), [&name](const QJsonObject& row) {
        return row["name"].toString() == name;
    });
    QVERIFY2(row != rows.end(), qPrintable(name));
    // `picture` counts as one field here. A field added to the rows has to be counted here and
    // listed in everyMenuAsItOpens().
    QCOMPARE(row->size(), 12);
    // A missing field reads as undefined, which is not equal to null, so a case that expects null
    // also requires the field to be there.
    for (auto field = wanted.begin(); field != wanted.end(); ++field)
        QCOMPARE((*row)[field.key()], field.value());
}

void TestAnswerKey::realDefinition()
{
    const QByteArray real = fileText(BENCH_DEFINITION_FILE);
    const QJsonObject icon = answerKey({}, real);
    const QStringList paths = pathsOf(icon);
    // The bar, its nine menus and the 27 submenus that open; Reopen's does not.
    QCOMPARE(paths.size(), 37);
    QVERIFY(paths.contains("Project/Teamwork/Step 2 - Distribute"));
    QVERIFY(!paths.contains("Project/Reopen"));
    // Comes before the check for N34: with the menu Document missing, rowNames() would give its
    // one telling element, and a test that N34 is absent would pass for the wrong reason.
    QCOMPARE(rowNames(icon, "Document").last(), "Wordclould2");
    QVERIFY(!rowNames(icon, "Document").contains("N34"));
    QCOMPARE(rowNames(icon, "").size(), 9);
    // plainbench shows the three records' own bitmaps and no list image.
    QStringList bitmaps;
    for (const QJsonObject& row : rowsOf(answerKey({"--program", "plainbench"}, real))) {
        // The image must be present and null; a row without the field gives undefined and fails
        // here.
        QVERIFY2(row["picture"]["image"].isNull(), qPrintable(row["name"].toString()));
        if (row["picture"]["own_bitmap"].toBool())
            bitmaps << row["name"].toString();
    }
    QCOMPARE(bitmaps, (QStringList{"APIkeysettings1", "Expandall2", "Collapseall2"}));
}

// `output` is compared as a beginning. A message that goes on with the usage text requires that
// text to follow; one that ends in a line break fixes its whole first line and leaves open what
// comes after.
void TestAnswerKey::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // what standard output (exit 0) or error starts with

    const QString usage = "usage: menucheck DEFINITION...";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage;
    // Help wins over the error that --expect without a definition gives on its own.
    QTest::newRow("--help among others") << QStringList{"--expect", "--help"} << 0 << usage;
    QTest::newRow("no argument") << QStringList{} << 2
                                 << "menucheck: no definition given\n" + usage;
    QTest::newRow("an unknown option, not a file")
        << QStringList{"--bogus"} << 2 << "menucheck: unknown option --bogus\n" + usage;
    QTest::newRow("--expect without a definition")
        << QStringList{"--expect"} << 2 << "menucheck: --expect needs a definition\n" + usage;
    QTest::newRow("--choose without its path") << QStringList{"--expect", "DEF", "--choose"} << 2
                                               << "menucheck: --choose needs a value\n" + usage;
    // The misspelt option has to be reported itself, rather than its value A being counted as a
    // second definition.
    QTest::newRow("an unknown option of --expect")
        << QStringList{"--expect", "--chose", "A", "DEF"} << 2
        << "menucheck: unknown option --chose\n" + usage;
    QTest::newRow("a program the bench has not")
        << QStringList{"--expect", "--program", "iconbench2", "DEF"} << 2
        << "menucheck: the programs are iconbench and plainbench, not iconbench2\n" + usage;
    QTest::newRow("a key no key has")
        << QStringList{"--expect", "--press", "Ctrl+Nope", "DEF"} << 2
        << "menucheck: --press Ctrl+Nope: no key has that shortcut text\n" + usage;
    QTest::newRow("two definitions")
        << QStringList{"--expect", "DEF", "DEF"} << 2 << "menucheck: one definition only";
    QTest::newRow("a file that cannot be read")
        << QStringList{"--expect", "/nonexistent/form32.dfm"} << 2
        << "menucheck: /nonexistent/form32.dfm cannot be read";
    QTest::newRow("a caption not in its menu")
        << QStringList{"--expect", "--choose", "A/Language/Deutsch", "DEF"} << 2
        << "menucheck: --choose A/Language/Deutsch: no \"Deutsch\" in A/Language\n";
    // The message names the first caption that fails and the part of the path found before it, not
    // the last caption of the path.
    QTest::newRow("the first caption not found")
        << QStringList{"--expect", "--choose", "A/Lang/English", "DEF"} << 2
        << "menucheck: --choose A/Lang/English: no \"Lang\" in A\n";
    // A choice goes through what is shown, so the hidden H is not found, although the key Ctrl+H
    // does reach H1 in it.
    QTest::newRow("a hidden title") << QStringList{"--expect", "--choose", "H/H1", "DEF"} << 2
                                    << "menucheck: --choose H/H1: no \"H\" in the bar\n";
    QTest::newRow("below a disabled submenu entry")
        << QStringList{"--expect", "--choose", "C/Off/Below", "DEF"} << 2
        << "menucheck: --choose C/Off/Below: no \"Below\" in C/Off: \"Off\" is disabled\n";
    QTest::newRow("below a plain entry")
        << QStringList{"--expect", "--choose", "A/A1/More", "DEF"} << 2
        << "menucheck: --choose A/A1/More: no \"More\" in A/A1: \"A1\" opens no menu\n";
    QTest::newRow("a hidden entry") << QStringList{"--expect", "--choose", "C/Gone", "DEF"} << 2
                                    << "menucheck: --choose C/Gone: no \"Gone\" in C\n";
}

void TestAnswerKey::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    const Run run = menucheck(arguments);
    QCOMPARE(run.exitCode, exitCode);
    const QString text = QString::fromUtf8(exitCode == 0 ? run.out : run.err);
    QVERIFY2(text.startsWith(output), qPrintable(text));
    // With an error nothing may stand on standard output, so a tool that reads the key from there
    // never gets part of one; with help nothing may stand on the error stream.
    QVERIFY2((exitCode == 0 ? run.err : run.out).isEmpty(), "output on the other stream");
}

// A core application is enough, as the program under test runs in its own process and no window is
// made here.
QTEST_GUILESS_MAIN(TestAnswerKey)
#include "tst_answerkey.moc"
