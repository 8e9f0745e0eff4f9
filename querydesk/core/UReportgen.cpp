/*
 * Runs reports through a shared library and writes the result files they merge. TReportgen
 * collects records, parameters and paths as Unicode text; a run converts them to Windows-1252,
 * checks each against its buffer size, copies them into zero-filled buffers and only then calls
 * the library. Run reads the report's header before and after the call to learn whether the user
 * changed it. TListeReportgen works on its own: columns first, then SetFileName, then AddValue and
 * WriteRow for each row, and its column totals go back to TReportgen as records.
 */
#include "UReportgen.h"

#include "Cp1252.h"
#include "URuntime.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLocale>

#include <algorithm>

namespace querydesk {

// The position of a name is its index in m_entries, and the callers cast by number (0 for
// SetDroits, 4 for RunEtat and so on). Reordering this list would call entries through the wrong
// signature.
const char* const TReportgen::EntryNames[EntryCount] = {
    "SetDroits", "SetInfos", "GetInfos", "RunWiz", "RunEtat", "CreePDF", "Liste_Imprimantes",
    "Liste_Bacs"};

namespace {

using SetDroitsFn = void (*)(const char*);
using SetInfosFn = int (*)(const char*, const char*);
using GetInfosFn = int (*)(const char*, char*);
using RunWizFn = int (*)(std::uintptr_t, char*, int, int, const char*, const char*, const char*,
                         const char*, const char*);
using RunEtatFn = int (*)(std::uintptr_t, char*, int, int, int, const char*, const char*, int, int,
                          int, const char*, int, const char*, const char*);
using PrintersFn = int (*)(char*, char*);
using TraysFn = int (*)(const char*, char*, char*);

// Buffer sizes in bytes, the terminating zero included: a path may take up at most 255 bytes.
constexpr qsizetype kPath = 256;
constexpr qsizetype kOwner = 8;
constexpr qsizetype kLarge = 65536;
// Kept in the file's own encoding, where it is 9 bytes long. WriteRow steps back by exactly this
// size, so a mark in another encoding would misplace the next row.
const QByteArray kDataMark = rtl::toCp1252(u":#Données");

QStringList splitLines(const char* text) {
    QStringList out;
    for (const QString& s : rtl::fromCp1252(text).split(QStringLiteral("\r\n")))
        if (!s.isEmpty())
            out << s;
    return out;
}

// The copy does not check the length: bytes must be shorter than size, which callers test first.
// The zeros behind the text then end it for the library.
QByteArray buffer(const QByteArray& bytes, qsizetype size) {
    QByteArray b(size, '\0');
    std::copy(bytes.begin(), bytes.end(), b.begin());
    return b;
}

// The default printer's display label is not a printer name; the library gets an empty text in its
// place. trayArg does the same for its two labels.
QString printerArg(const QString& p) {
    return p == kDefaultPrinter ? QString() : p.trimmed();
}

QString trayArg(const QString& t) {
    return t == kDefaultTray || t == kPrinterTray ? QString() : t.trimmed();
}

} // namespace

QString ResultValueText(const QString& value) {
    QString v = value;
    v.replace(QLatin1String("@#@"), QLatin1String("@ # @"));
    // The pair goes before the single characters so that a Windows line break becomes one blank,
    // not two.
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v;
}

// The first line with a key wins and a missing key reads empty. Only the first "=" separates, so
// "Titre=A=B" gives the title "A=B". The whole text is kept as well, because Run compares it to
// detect a change.
void TInfosEtat::Parse(const QString& text) {
    Text = text;
    auto value = [&](const QString& key) {
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            if (line.startsWith(key + u'='))
                return line.mid(key.size() + 1);
        return QString();
    };
    Title = value("Titre");
    Author = value("Auteur");
    Version = value("Version");
    Comment = value("Comment");
    CreatedDate = value("DCreation");
    CreatedTime = value("HCreation");
    ModifiedDate = value("DModif");
    ModifiedTime = value("HModif");
}

// Printers and Names are filled side by side and must be emptied together. Pointers obtained from
// Find are invalid afterwards.
void TInfoImprimantes::Clear() {
    Printers.clear();
    Names.clear();
}

TImprimante* TInfoImprimantes::Find(const QString& name) const {
    for (const auto& p : Printers)
        if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

// Like the other setters, marks the document modified only when the value really differs, so
// assigning the same value again causes no needless save.
void TEtat::SetId(int v) {
    if (v != Id) { Id = v; Modified = true; }
}
void TEtat::SetDefault(bool v) {
    if (v != Default) { Default = v; Modified = true; }
}
void TEtat::SetName(const QString& v) {
    if (v != Name) { Name = v; Modified = true; NameChanged = true; }
}
void TEtat::SetPrinter(const QString& v) {
    if (v != Printer) { Printer = v; Modified = true; }
}
void TEtat::SetTray(const QString& v) {
    if (v != Tray) { Tray = v; Modified = true; }
}
void TEtat::SetCopies(int v) {
    if (v != Copies) { Copies = v; Modified = true; }
}
void TEtat::ClearChanges() {
    Modified = false;
    NameChanged = false;
}
// The copy starts as a new document: no Id, neither default nor standard. Fields are assigned
// directly, not through the setters, so it also starts unmodified. It points to the same report
// file as its source.
void TEtat::CopyFrom(const TEtat& s, const QString& name) {
    Id = -1;
    Name = name;
    Copies = s.Copies;
    Printer = s.Printer;
    Tray = s.Tray;
    ReportPath = s.ReportPath;
    Default = Standard = Modified = NameChanged = false;
}

TListeReportgen::TListeReportgen() = default;

// The result of Close is lost here; a caller who must know whether the file was completely written
// calls Close itself.
TListeReportgen::~TListeReportgen() {
    Close();
}

bool TListeReportgen::Close() {
    if (!m_file)
        return true;
    WritePendingMark();
    m_file->close();
    // Read after closing, because close flushes the buffered bytes and a full disk may show only
    // then.
    const bool ok = m_file->error() == QFileDevice::NoError;
    m_file.reset();
    return ok;
}

// Columns must be added before SetFileName, which writes them out; a later one would be missing
// from the column block.
void TListeReportgen::AddColumn(const QString& letter, const QString& name) {
    Columns.push_back({letter, name, 0});
}

bool TListeReportgen::SetFileName(const QString& path) {
    Close();
    FileName = path;
    if (!QFileInfo::exists(path))
        return false;
    // Opened at its start without being truncated, so the file is expected to be empty. A writer
    // still holding an earlier file has closed it above.
    m_file = std::make_unique<QFile>(path);
    if (!m_file->open(QIODevice::ReadWrite)) {
        m_file.reset();
        return false;
    }
    QFile& f = *m_file;
    // One column with letter N and name Montant gives the lines ":#Champs", "N Montant" and
    // ":#Champs".
    QString text = QStringLiteral(":#Champs\r\n");
    for (const Column& c : Columns)
        text += c.Letter + u' ' + c.Name + QStringLiteral("\r\n");
    text += QStringLiteral(":#Champs\r\n");
    return f.write(rtl::toCp1252(text)) >= 0;
}

// The value goes to the end of the row whatever the column number says, so values must arrive in
// column order. The number only selects the total to add to.
void TListeReportgen::AddValue(int column, const QString& value) {
    Values << value;
    if (column >= 0 && column < int(Columns.size()) && Columns[column].Letter == u"N") {
        bool ok = false;
        // Read with the default locale's separators, "12,50" in French. A text that is not a
        // number is still written but leaves the total as it was.
        const double d = QLocale().toDouble(value.trimmed(), &ok);
        if (ok)
            Columns[column].Total += d;
    }
}

// The closing mark of the rows written: held back while rows follow one another, each row
// stepping back over it would have the file sized, flushed and sought again.
bool TListeReportgen::WritePendingMark() {
    if (!m_markPending || !m_file)
        return true;
    // Cleared before writing, so a mark is attempted once even if the write fails.
    m_markPending = false;
    return m_file->write(kDataMark) == kDataMark.size();
}

// Appends the collected values as one line and leaves the closing mark pending. The first row goes
// to the end of the file behind an opening mark; a row straight after another is written at the
// current position; a row after a written closing mark overwrites that mark.
bool TListeReportgen::WriteRow() {
    bool ok = true;
    if (!Values.isEmpty()) {
        ok = m_file != nullptr;
        if (ok) {
            QFile& f = *m_file;
            QByteArray line;
            if (RowCount == 0) {
                f.seek(f.size());
                line = kDataMark + "\r\n";
            } else if (!m_markPending) {
                // Over the closing mark, which the new row writes again.
                f.seek(std::max<qint64>(0, f.size() - kDataMark.size()));
            }
            QString row = QStringLiteral("([[");
            // The separator follows each value, the last one included: "a" and "b" give
            // ([[a@#@b@#@]]).
            for (const QString& v : std::as_const(Values))
                row += ResultValueText(v) + QStringLiteral("@#@");
            row += QStringLiteral("]])\r\n");
            line += rtl::toCp1252(row);
            ok = f.write(line) == line.size();
            m_markPending = true;
        }
    }
    // Emptied even when the write failed, or the next row would begin with this row's values.
    Values.clear();
    ++RowCount;
    return ok;
}

bool TListeReportgen::WriteEmptyBlock() {
    // A closing mark still owed to earlier rows must be written first, or the empty block would
    // land inside their data.
    if (!m_file || !WritePendingMark())
        return false;
    QFile& f = *m_file;
    f.seek(f.size());
    const QByteArray b = kDataMark + "\r\n" + kDataMark;
    return f.write(b) == b.size();
}

void TListeReportgen::AddTotals(TReportgen& reportgen) const {
    for (const Column& c : Columns)
        if (c.Letter == u"N") {
            // QString::number always writes a point and no thousands separators, so only the point
            // needs replacing: 1234.5 becomes "1234.50", then "1234,50" in French.
            QString t = QString::number(double(c.Total), 'f', 2);
            t.replace(u'.', QLocale().decimalPoint());
            reportgen.AddRecord("N", "_Totaux:" + c.Name, t);
        }
}

TReportgen::TReportgen(const QString& libraryPath) {
    // By absolute path: a library of that name elsewhere on the search path is not ours.
    const QString path = libraryPath.isEmpty()
                             ? QCoreApplication::applicationDirPath() + "/reportgen.so"
                             : QFileInfo(libraryPath).absoluteFilePath();
    m_library = std::make_unique<QLibrary>(path);
    // When the file is absent or does not load, all entries stay null. That is why the calling
    // methods test their entry before use.
    if (QFileInfo::exists(path) && m_library->load())
        for (int i = 0; i < EntryCount; ++i)
            m_entries[i] = getEntry(EntryNames[i]);
}

// The library stays loaded until the program ends: its windows may still hold its code.
TReportgen::~TReportgen() = default;

bool TReportgen::Loaded() const {
    return m_library->isLoaded();
}

// A missing entry is reported but does not stop the others from being bound; its slot stays null.
void* TReportgen::getEntry(const char* name) {
    void* p = reinterpret_cast<void*>(m_library->resolve(name));
    if (!p)
        ShowMessageText(TMessageKind::Error, "Erreur",
                        QStringLiteral("Erreur lors du mapping de ") + QString::fromLatin1(name));
    return p;
}

// SetEntry must come first, since the owner code is taken from the entry. After SetEntry("R",
// "ABC") it becomes "ABC"; with type "C" or no signature it is "REQ". The temporary files are only
// forgotten here, not removed, so DeleteTempFiles has to run before. Tray, Copies and Mode keep
// their values.
void TReportgen::Reset() {
    WizardParameters.clear();
    TempFiles.clear();
    ReportPath.clear();
    Printer.clear();
    OwnerCode = EntryType == u"C" || EntrySignature.isEmpty() ? QStringLiteral("REQ")
                                                              : EntrySignature;
    ClearData();
}

// Drops the data of one run but keeps the report path, printer, owner code and temporary files.
void TReportgen::ClearData() {
    Records.clear();
    RunParameters.clear();
    WizardParameters.clear();
}

void TReportgen::SetEntry(const QString& type, const QString& signature) {
    EntryType = type;
    EntrySignature = signature;
}

// Only the first letter of the type counts, in upper case: type "n", name "Total" and value "5"
// give ([[Total@#@N@#@5]]).
void TReportgen::AddRecord(const QString& type, const QString& name, const QString& value) {
    const QString t = type.isEmpty() ? QStringLiteral("C") : type.left(1).toUpper();
    const QString v = t == u"H" ? value.trimmed() : value;
    const QString record = "([[" + name + "@#@" + t + "@#@" + v + "]])";
    // The whole record is compared, ignoring case: the same name with another value is kept as a
    // second record.
    for (const QString& r : std::as_const(Records))
        if (r.compare(record, Qt::CaseInsensitive) == 0)
            return;
    Records << record;
}

void TReportgen::AddParameter(const QString& name, const QString& value) {
    WizardParameters << name + u'=' + value;
}

int TReportgen::AddTempFile(const QString& path) {
    TempFiles << path;
    return int(TempFiles.size()) - 1;
}

// The list itself is left as it is; Reset empties it.
void TReportgen::DeleteTempFiles() {
    for (auto it = TempFiles.crbegin(); it != TempFiles.crend(); ++it)
        QFile::remove(*it);
}

QString TReportgen::DataString() const {
    QString s;
    // Each record ends with a line break, the last one too, unlike the parameters, which are
    // joined with breaks only in between.
    for (const QString& r : Records)
        s += r + QStringLiteral("\r\n");
    return s;
}

// Measures the converted bytes, not the characters. The strict comparison leaves room for the
// closing zero: for a size of 256, 255 bytes pass and 256 are refused, and the message names 255
// as the limit.
bool TReportgen::fits(const QString& what, const QByteArray& bytes, qsizetype size) const {
    if (bytes.size() < size)
        return true;
    ShowMessageText(TMessageKind::Error, "Erreur",
                    QStringLiteral("Le texte \"%1\" dépasse la taille admise par le générateur "
                                   "d'états (%2 octets).")
                        .arg(what)
                        .arg(size - 1));
    return false;
}

int TReportgen::LoadPrinters() {
    Printers.Clear();
    auto list = reinterpret_cast<PrintersFn>(m_entries[6]);
    auto trays = reinterpret_cast<TraysFn>(m_entries[7]);
    if (!list)
        return 0;
    // Zero-filled, so that a library call that writes nothing reads as an empty list.
    QByteArray names(kLarge, '\0'), def(kPath, '\0');
    list(names.data(), def.data());
    for (const QString& name : splitLines(names.constData())) {
        auto p = std::make_unique<TImprimante>();
        p->Name = name;
        Printers.Names << name;
        const QByteArray n = rtl::toCp1252(name);
        // A name too long for the buffer stays in the list without trays, and no message
        // interrupts the loading.
        if (trays && n.size() < kPath) {
            QByteArray t(kLarge, '\0'), dt(kPath, '\0');
            trays(buffer(n, kPath).constData(), t.data(), dt.data());
            p->Trays = splitLines(t.constData());
        }
        Printers.Printers.push_back(std::move(p));
    }
    return Printers.Count();
}

// Infos is replaced only by a successful read; after a failure it still holds the previous header.
int TReportgen::ReadInfos() {
    auto get = reinterpret_cast<GetInfosFn>(m_entries[2]);
    const QByteArray path = rtl::toCp1252(ReportPath);
    int n = 0;
    if (get && path.size() < kPath) {
        // The library copies its whole text; ask its length first so the buffer always holds it.
        const int length = get(path.constData(), nullptr);
        if (length > 0 && length < kLarge) {
            QByteArray text(kLarge, '\0');
            n = get(path.constData(), text.data());
            if (n > 0)
                Infos.Parse(rtl::fromCp1252(text.constData()));
        }
    }
    // Reached by every failure alike: missing entry, path too long, text too large or an error
    // from the library.
    if (n <= 0)
        ShowInfo("Erreur", QStringLiteral("Erreur lors de la récuperation des informations"));
    return n;
}

// Sends the title alone; the other header fields are not passed on.
int TReportgen::WriteInfos() {
    auto set = reinterpret_cast<SetInfosFn>(m_entries[1]);
    if (!set)
        return 0;
    const QByteArray lines = rtl::toCp1252(QString("Titre=" + Infos.Title + "\r\n"));
    return set(rtl::toCp1252(ReportPath).constData(), lines.constData());
}

int TReportgen::Run(TEtat* document, bool& changed) {
    changed = false;
    auto rights = reinterpret_cast<SetDroitsFn>(m_entries[0]);
    auto run = reinterpret_cast<RunEtatFn>(m_entries[4]);
    if (!run)
        return 0;
    const QByteArray path = rtl::toCp1252(ReportPath), owner = rtl::toCp1252(OwnerCode),
                     printer = rtl::toCp1252(printerArg(Printer)),
                     tray = rtl::toCp1252(trayArg(Tray)), data = rtl::toCp1252(DataString()),
                     params = rtl::toCp1252(RunParameters.join("\r\n"));
    // The chain stops at the first text that does not fit, so the user sees one message and the
    // library is not called.
    if (!fits("Chemin de l'état", path, kPath) || !fits("Code application", owner, kOwner) ||
        !fits("Imprimante", printer, kPath) || !fits("Bac", tray, kPath) ||
        !fits("Données de l'état", data, kLarge) || !fits("Paramètres", params, kLarge))
        return 0;
    if (rights)
        rights("ChangeNom=0");
    QByteArray pathBuf = buffer(path, kPath);
    const QByteArray ownerBuf = buffer(owner, kOwner), printerBuf = buffer(printer, kPath),
                     trayBuf = buffer(tray, kPath), dataBuf = buffer(data, kLarge),
                     paramBuf = buffer(params, kLarge);
    // If this first read fails, before is empty, and any header text read after the run counts as
    // a change.
    const QString before = ReadInfos() > 0 ? Infos.Text : QString();
    // Mode is passed as three flags (not design, preview, direct print): mode 0 gives 1,1,0; mode
    // 1 gives 1,0,0; mode 2 gives 1,0,1; mode 3 gives 0,0,0.
    const int result =
        run(Window, pathBuf.data(), Mode != 3 ? 1 : 0, SpareFlag ? 1 : 0, Splash ? 1 : 0,
            ownerBuf.constData(), printerBuf.constData(), Copies, Mode == 0 ? 1 : 0,
            Mode == 2 ? 1 : 0, trayBuf.constData(), RunFlag ? 1 : 0, dataBuf.constData(),
            paramBuf.constData());
    if (ReadInfos() > 0 && Infos.Text != before) {
        changed = true;
        // Without a document the change is still reported through changed. With one, the callback
        // runs even if the title stayed the same, since other header lines may differ.
        if (document) {
            document->SetName(Infos.Title);
            if (OnReportChanged)
                OnReportChanged(*document);
        }
    }
    return result;
}

int TReportgen::RunWizard() {
    auto rights = reinterpret_cast<SetDroitsFn>(m_entries[0]);
    auto wiz = reinterpret_cast<RunWizFn>(m_entries[3]);
    if (!wiz)
        return 0;
    bool hasTitle = false;
    // A bare "Titre=" is 6 characters long and does not count as a title. The title added below
    // stays in WizardParameters, so a second call finds it and adds no other.
    for (const QString& p : std::as_const(WizardParameters))
        if (p.startsWith(QStringLiteral("Titre=")) && p.size() > 6)
            hasTitle = true;
    if (!hasTitle && !Infos.Title.isEmpty())
        AddParameter("Titre", Infos.Title);
    const QByteArray path = rtl::toCp1252(ReportPath), owner = rtl::toCp1252(OwnerCode),
                     printer = rtl::toCp1252(printerArg(Printer)),
                     tray = rtl::toCp1252(trayArg(Tray)), data = rtl::toCp1252(DataString()),
                     params = rtl::toCp1252(WizardParameters.join("\r\n"));
    if (!fits("Chemin de l'état", path, kPath) || !fits("Code application", owner, kOwner) ||
        !fits("Imprimante", printer, kPath) || !fits("Bac", tray, kPath) ||
        !fits("Données de l'état", data, kLarge) || !fits("Paramètres", params, kLarge))
        return 0;
    if (rights)
        rights("ChangeNom=0");
    QByteArray pathBuf = buffer(path, kPath);
    // The unnamed buffers live until this full expression ends, so their pointers are valid during
    // the call only. The path has a variable of its own because it is read back below.
    const int result = wiz(Window, pathBuf.data(), SpareFlag ? 1 : 0, Splash ? 1 : 0,
                           buffer(owner, kOwner).constData(), buffer(printer, kPath).constData(),
                           buffer(tray, kPath).constData(), buffer(data, kLarge).constData(),
                           buffer(params, kLarge).constData());
    // The library may have written another path into the buffer. It is taken over whatever the
    // result, so later calls such as Run use the wizard's file.
    ReportPath = rtl::fromCp1252(pathBuf.constData());
    return result;
}

} // namespace querydesk
