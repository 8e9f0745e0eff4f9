/*
 * Keeps the documents of an entry in RQ_ETA and feeds the report library with the data they print.
 * A print run loads the report into a file, sets up the library with PrepareRun, lets the caller's
 * build function add records and list files, runs the report and then deletes the temporary files.
 * Query data goes through RunQueryForReport, which writes the result list and, when asked, a list
 * of chart images. Reportgen is shared by all these steps, so their order matters: settings and
 * records collect in it until the run. Database errors are logged and end in a failure result.
 */
#include "UFonctEtat.h"

#include "URuntime.h"
#include "USqlExec.h"

#include "AdoConnection.h"
#include "AdoQuery.h"

#include <algorithm>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace querydesk {

namespace {

// The first list carries no number, so p = 0 gives "Tableau" and p = 1 gives "Tableau1".
QString listNumber(int p) {
    return p == 0 ? QString() : QString::number(p);
}

// The library takes a report name without extension for "name.eta": the copies carry it.
QString newReportFile(const QString& folder) {
    const QString path = NewTempFileName(folder);
    // When the rename fails the temporary file is removed, and the empty result tells the caller
    // that there is no file.
    if (path.isEmpty() || !QFile::rename(path, path + ".eta")) {
        QFile::remove(path);
        return {};
    }
    return path + ".eta";
}

bool fileNotEmpty(const QString& path) {
    const QFileInfo fi(path);
    return fi.exists() && fi.size() > 0;
}

} // namespace

// The connection, the library object and the state are referred to, not owned, and must outlive
// this object.
TFonctEtat::TFonctEtat(ado::Connection& connection, TReportgen& reportgen, TProgramState& state,
                       QString schema)
    : Reportgen(reportgen), State(state), m_cnx(&connection),
      m_prefix(schema.isEmpty() ? QString() : schema + u'.') {}

QString TFonctEtat::table(const QString& name) const {
    return m_prefix + name;
}

// A failure gives -1, which SaveDocument recognises by its sign before it inserts anything.
int TFonctEtat::NextDocumentId() {
    try {
        ado::Query q(*m_cnx);
        q.setSql("SELECT MAX(ID_ETAT) FROM " + table("RQ_ETA"));
        q.open();
        return q.field(0).asInteger() + 1;
    } catch (const std::exception& e) {
        WriteLog(QString::fromUtf8(e.what()));
        return -1;
    }
}

// Works in two steps: a document without an id first gets a row with its settings, then the report
// file is read into that row. An existing document has only its report replaced here; its settings
// go through UpdateDocument.
bool TFonctEtat::SaveDocument(TEtat& d, int entryId, const QString& file) {
    try {
        if (d.Id == -1) {
            const int id = NextDocumentId();
            if (id < 0)
                return false;
            ado::Query ins(*m_cnx);
            ins.setSql("INSERT INTO " + table("RQ_ETA") +
                       " (ID_ETAT,ID_REQ,DEF_ETA,NOM_ETA,IMP_ETA,BAC_ETA,NBEX_ETA) "
                       "VALUES (:id,:req,:def,:nom,:imp,:bac,:nb)");
            auto& p = ins.parameters();
            p.paramByName("id").setValue(id);
            p.paramByName("req").setValue(entryId);
            p.paramByName("def").setValue(d.Default ? 1 : 0);
            p.paramByName("nom").setValue(d.Name);
            p.paramByName("imp").setValue(d.Printer);
            p.paramByName("bac").setValue(d.Tray);
            p.paramByName("nb").setValue(d.Copies);
            ins.execSql();
            // Set as soon as the row exists. If reading or storing the report then fails, a later
            // call updates this row and does not insert a second one.
            d.Id = id;
        }
        if (!file.isEmpty())
            d.ReportPath = file;
        QFile f(d.ReportPath);
        if (!f.open(QIODevice::ReadOnly)) {
            WriteLog("Erreur sauvegarde ETA " + f.errorString());
            return false;
        }
        const QByteArray report = f.readAll();
        // Closed before the removal below, because some platforms refuse to delete an open file.
        f.close();
        ado::Query up(*m_cnx);
        up.setSql("UPDATE " + table("RQ_ETA") + " SET ETA_ETA = :b WHERE ID_ETAT = :id");
        up.parameters().paramByName("b").setValue(report);
        up.parameters().paramByName("id").setValue(d.Id);
        up.execSql();
        // Without a file argument the report came from the document's own working copy, which is
        // no longer needed once stored. A file named by the caller is left where it is.
        if (file.isEmpty())
            QFile::remove(d.ReportPath); // a temporary copy
        return true;
    } catch (const std::exception& e) {
        WriteLog("Erreur sauvegarde ETA " + QString::fromUtf8(e.what()));
        return false;
    }
}

// ReportPath is cleared first and set only after the report has been written, so a path left in
// the document means that this load succeeded.
bool TFonctEtat::LoadDocument(TEtat& d, const QString& path) {
    d.ReportPath.clear();
    try {
        ado::Query q(*m_cnx);
        q.setSql("SELECT ID_REQ,ETA_ETA FROM " + table("RQ_ETA") + " WHERE ID_ETAT = :id");
        q.parameters().paramByName("id").setValue(d.Id);
        q.open();
        // A row whose report is NULL counts as a failure, the same as a missing row.
        if (q.eof() || q.field(1).isNull())
            return false;
        // With no path given, the report goes to a new temporary copy; otherwise the caller's file
        // is overwritten.
        const QString target = path.isEmpty() ? newReportFile(State.TempFolder) : path;
        QFile f(target);
        if (target.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(q.field(1).asBytes()) < 0)
            return false;
        d.ReportPath = target;
        return true;
    } catch (const std::exception& e) {
        WriteLog(QString::fromUtf8(e.what()));
        return false;
    }
}

// Writes the settings only and leaves the stored report as it is.
bool TFonctEtat::UpdateDocument(const TEtat& d) {
    try {
        ado::Query q(*m_cnx);
        q.setSql("UPDATE " + table("RQ_ETA") +
                 " SET NOM_ETA = :nom, DEF_ETA = :def, IMP_ETA = :imp, BAC_ETA = :bac, "
                 "NBEX_ETA = :nb WHERE ID_ETAT = :id");
        auto& p = q.parameters();
        p.paramByName("nom").setValue(d.Name);
        p.paramByName("def").setValue(d.Default ? 1 : 0);
        p.paramByName("imp").setValue(d.Printer);
        p.paramByName("bac").setValue(d.Tray);
        p.paramByName("nb").setValue(d.Copies);
        p.paramByName("id").setValue(d.Id);
        q.execSql();
        return true;
    } catch (const std::exception& e) {
        WriteLog(QString::fromUtf8(e.what()));
        return false;
    }
}

bool TFonctEtat::DeleteDocument(const TEtat& d) {
    try {
        ado::Query q(*m_cnx);
        q.setSql("DELETE FROM " + table("RQ_ETA") + " WHERE ID_ETAT = :id");
        q.parameters().paramByName("id").setValue(d.Id);
        q.execSql();
        return true;
    } catch (const std::exception& e) {
        WriteLog(QString::fromUtf8(e.what()));
        return false;
    }
}

// The reports are not fetched, which keeps the list light; LoadDocument gets the one that is
// needed. An error midway is logged, and the rows read so far are still returned.
std::vector<TEtat> TFonctEtat::ListDocuments(int entryId) {
    std::vector<TEtat> out;
    try {
        ado::Query q(*m_cnx);
        q.setSql("SELECT ID_ETAT,DEF_ETA,STD_ETA,NOM_ETA,IMP_ETA,BAC_ETA,NBEX_ETA FROM " +
                 table("RQ_ETA") + " WHERE ID_REQ = :req ORDER BY NOM_ETA");
        q.parameters().paramByName("req").setValue(entryId);
        q.open();
        for (; !q.eof(); q.next()) {
            TEtat d;
            d.Id = q.field(0).asInteger();
            d.Default = q.field(1).asInteger() == 1;
            d.Standard = q.field(2).asInteger() == 1;
            d.Name = q.field(3).asString();
            d.Printer = q.field(4).asString();
            d.Tray = q.field(5).asString();
            d.Copies = q.field(6).asInteger();
            out.push_back(d);
        }
    } catch (const std::exception& e) {
        WriteLog(QString::fromUtf8(e.what()));
    }
    return out;
}

// The pointer leads into the caller's vector and stops being valid when that vector is resized or
// destroyed.
TEtat* TFonctEtat::FindDocument(std::vector<TEtat>& list, int id) {
    for (TEtat& d : list)
        if (d.Id == id)
            return &d;
    return nullptr;
}

bool TFonctEtat::LoadDefaultDocument(int entryId, TEtat& d) {
    bool found = false;
    try {
        ado::Query q(*m_cnx);
        // Ordering by id makes the choice stable: if several documents are marked as default, the
        // oldest number wins.
        q.setSql("SELECT ID_ETAT,ID_REQ,DEF_ETA,NOM_ETA,IMP_ETA,BAC_ETA,NBEX_ETA,ETA_ETA FROM " +
                 table("RQ_ETA") + " WHERE DEF_ETA = 1 AND ID_REQ = :req ORDER BY ID_ETAT");
        q.parameters().paramByName("req").setValue(entryId);
        q.open();
        if (!q.eof()) {
            d.Id = q.field(0).asInteger();
            d.Default = q.field(2).asInteger() == 1;
            d.Name = q.field(3).asString();
            d.Printer = q.field(4).asString();
            d.Tray = q.field(5).asString();
            d.Copies = q.field(6).asInteger();
            // The settings are filled in even when there is no report, but only a report written
            // to disk makes the result true.
            if (!q.field(7).isNull()) {
                const QString path = newReportFile(State.TempFolder);
                QFile f(path);
                if (!path.isEmpty() && f.open(QIODevice::WriteOnly) &&
                    f.write(q.field(7).asBytes()) >= 0) {
                    d.ReportPath = path;
                    found = true;
                }
            }
        }
    } catch (const std::exception& e) {
        WriteLog(QString::fromUtf8(e.what()));
    }
    // The same message is shown for no default document, a missing report and a failed read; the
    // log tells an exception apart.
    if (!found)
        ShowInfo("Document", "Aucun document");
    return found;
}

// Reset has to come before the assignments, since they set up the run that follows. Mode is read
// back later by BuildQueryData and BuildCollectionData, so this must run before either of them.
void TFonctEtat::PrepareRun(const TEtat& d, int mode) {
    Reportgen.Reset();
    Reportgen.ReportPath = d.ReportPath;
    Reportgen.Printer = d.Printer;
    Reportgen.Tray = d.Tray;
    Reportgen.Copies = d.Copies;
    Reportgen.Mode = mode;
}

// Dates are passed under the letter D as the same yyyymmdd texts the table stores; the other
// values go as C.
void TFonctEtat::AddEntryRecords(const TBaseInfo& e) {
    Reportgen.AddRecord("C", "Requête:Titre", e.Title);
    Reportgen.AddRecord("C", "Requête:Description", e.Description);
    Reportgen.AddRecord("C", "Requête:Auteur", e.Author);
    Reportgen.AddRecord("C", "Requête:Auteur modifications", e.Modifier);
    Reportgen.AddRecord("D", "Requête:Date de création", DateToStored(e.Created));
    Reportgen.AddRecord("D", "Requête:Date de modification", DateToStored(e.Modified));
    Reportgen.AddRecord("C", "Requête:Version", e.Version);
}

// Each constant is resolved like a query field to learn its data type. Its value is looked up by
// Name, while the record is filed under Label.
void TFonctEtat::AddConstantRecords(TReqStruct& query) {
    for (const auto& c : query.Param->Constants) {
        TSourceRef ref;
        ref.Kind = TSourceKind::Constant;
        ref.Object = c.get();
        const TCommObj obj = query.Resolve(ref);
        const QString value = query.Param->ConstantValue(c->Name);
        Reportgen.AddRecord(QString(obj.DataTypeLetter()), c->Label, obj.ForData(value, true));
    }
}

// Writes the open result either as a list file with one line per row, or, without ListMode, as
// single records taken from the first row. Returns the path of the list file, or an empty string
// when there is none.
QString TFonctEtat::WriteQueryData(ado::Query& result, const TReqStruct& query,
                                   const TWriteOptions& o) {
    if (o.Wizard) {
        Reportgen.AddParameter("ChoixType", "1");
        Reportgen.AddParameter("ChoixOrientation", "1");
        Reportgen.AddParameter("TypeDoc", "L");
        Reportgen.AddParameter("Orientation", "V");
    }
    // Written fields and the result column each reads.
    struct Written {
        const TReqChampInfo* Field;
        TCommObj Obj;
        int Column;
    };
    std::vector<Written> written;
    int column = 0;
    for (const auto& f : query.Fields) {
        // Column numbers count each field that produces a result column, even one that is not
        // written. With A hidden, B shown and C shown without a column, A takes column 0
        // unwritten, B reads column 1 and C gets -1.
        const bool isColumn = IsResultColumn(*f);
        if (f->Shown || f->Break)
            written.push_back({f.get(), query.Resolve(*f), isColumn ? column : -1});
        if (isColumn)
            ++column;
    }
    TListeReportgen list;
    QString path;
    int p = -1;
    if (o.ListMode) {
        path = NewTempFileName(State.TempFolder);
        if (path.isEmpty())
            return {};
        p = Reportgen.AddTempFile(path);
        // Keeps the titles of several lists apart: a column Nom is "Titre colonnes:Nom" in the
        // first list and "Titre colonnes:Liste2:Nom" in the second.
        const QString prefix = p == 0 ? QString() : "Liste" + QString::number(p + 1) + ":";
        int k = 0;
        for (const Written& w : written) {
            // A count is a number whatever the type of the counted column.
            const QString letter =
                w.Field->Operation == u"Compte" ? QStringLiteral("N") : QString(w.Obj.DataTypeLetter());
            const QString name = query.DisplayLabel(*w.Field);
            const QString title = query.DisplayTitle(*w.Field);
            list.AddColumn(letter, name);
            Reportgen.AddRecord("C", "Titre colonnes:" + prefix + title, title);
            // The counter k moves only for shown fields, so a field written just for its break
            // leaves no gap in the wizard's column numbers.
            if (o.Wizard && w.Field->Shown)
                Reportgen.AddParameter(QStringLiteral("Liste %1-Col%2").arg(p + 1).arg(++k),
                                       name + "@#@" + QChar(0xA4) + "Titre colonnes:" + prefix +
                                           title);
        }
        // Added after the written fields, so that index i in the row loop still points at the
        // right list column.
        for (const TReqChampInfo* s : query.SortOrder)
            if (s->Break)
                list.AddColumn("R", query.DisplayLabel(*s));
        if (!list.SetFileName(path))
            return {};
    }
    int rows = 0;
    for (; !result.eof();) {
        for (int i = 0; i < int(written.size()); ++i) {
            const Written& w = written[i];
            // The bounds test covers fields without a column (-1) as well as a result with fewer
            // columns than expected; both give an empty value.
            const QString raw = w.Column >= 0 && w.Column < result.fieldCount()
                                    ? result.field(w.Column).asString().trimmed()
                                    : QString();
            // Only plain and grouped values may be shown by their label; a computed one, such as a
            // count, is not a code to look up.
            const bool labels =
                w.Field->Operation.isEmpty() || w.Field->Operation == u"Regroupement";
            const QString v = w.Obj.ForData(raw, labels);
            if (o.ListMode)
                list.AddValue(i, v);
            else
                Reportgen.AddRecord(QString(w.Obj.DataTypeLetter()), query.DisplayTitle(*w.Field), v);
        }
        if (o.ListMode)
            list.WriteRow();
        result.next();
        // Keeps the windows alive during a long result, which also gives the user's cancel a
        // chance to reach the Cancelled test below.
        QCoreApplication::processEvents();
        ++rows;
        // Single-record mode stops after its first row. In list mode, Mode 3 stops at 100 rows
        // whatever MaxResult says; in other modes a MaxResult of 50 stops after 50 rows, and 0
        // means no limit.
        if (!o.ListMode || (o.Mode == 3 && rows >= 100) || (o.Cancelled && o.Cancelled()) ||
            (o.MaxResult != 0 && o.Mode != 3 && rows >= o.MaxResult))
            break;
    }
    result.close();
    if (!o.ListMode)
        return {};
    if (rows == 0)
        list.WriteEmptyBlock();
    // Totals cover all the rows, so they are added only after the loop.
    list.AddTotals(Reportgen);
    if (!list.Close())
        return {};
    // With Content 1 the table is not registered with the report, except for the wizard, but its
    // file is still written and returned because the charts read it.
    if (o.Wizard || o.Content != 1) {
        const QString name = "Tableau" + listNumber(p);
        Reportgen.AddRecord("L", name, path);
        if (o.Wizard)
            Reportgen.AddParameter(QStringLiteral("Liste %1").arg(p + 1), name);
    }
    return path;
}

// Takes one query from constants to charts. A false result means that the report should not be run
// for it; the collection build ignores it and goes on.
bool TFonctEtat::RunQueryForReport(TReqStruct& query, const TQueryText& text,
                                   const TWriteOptions& o, bool showMessages, int index) {
    AddConstantRecords(query);
    // Without an Ask callback no questions are put and the query runs as it stands.
    if (Ask && !CollectQuestions(query, Ask))
        return false;
    TSqlExec exec(*m_cnx, State.TempFolder);
    TSelectOptions so;
    so.Distinct = text.Options.Distinct;
    so.MaxResult = text.Options.MaxResult;
    // Building the statement may itself run SQL through the callback, which is why exec exists
    // before the text does. An empty text means it could not be built.
    const QString sql = BuildSelectSql(
        query, so, [&](const QString& s) { return exec.RunSql(s, "Exec"); }, &State.UsedViews);
    if (sql.isEmpty())
        return false;
    if (!exec.RunSql(sql, "Open"))
        return false;
    TWriteOptions w = o;
    // The row limit comes from the query's own options and replaces whatever the caller passed.
    w.MaxResult = text.Options.MaxResult;
    QString resultFile;
    try {
        resultFile = WriteQueryData(exec.SqlExec, query, w);
    } catch (const std::exception& e) {
        WriteLog(QString::fromUtf8(e.what()));
        return false;
    }
    LastResultFile = resultFile;
    bool ok = true;
    if (o.Wizard && text.Chart.IsComplete()) {
        AddChartImages(query, text.Chart, true, resultFile, index);
    } else if (o.Content == 1 || o.Content == 2) {
        // Chart images need complete chart settings.
        if (text.Chart.IsComplete()) {
            AddChartImages(query, text.Chart, false, resultFile, index);
        } else {
            if (showMessages)
                ShowInfo("Impression des graphiques",
                         "L'impression des graphiques n'a pas été configurée");
            // Content 1 asks for charts alone, so without chart settings there is nothing to
            // print. Content 2 still has its table and goes on.
            if (o.Content == 1)
                ok = false;
        }
    }
    return ok;
}

// Has the chart pages drawn to image files, then writes a list file that holds their paths, one
// row per page.
void TFonctEtat::AddChartImages(const TReqStruct& query, const TGraphInfo& chart, bool wizard,
                                const QString& resultFile, int index) {
    // The index keeps the images of different collection items apart: -1 gives "ImgGraph", 2 gives
    // "Img2Graph".
    const QString base = index == -1 ? QStringLiteral("ImgGraph")
                                     : "Img" + QString::number(index) + "Graph";
    QString format = QStringLiteral("BMP");
    QString folder = State.TempFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    // Without a drawing callback there are no pages, and a negative answer is treated the same
    // way; the list is still written, with no rows.
    int pages = ChartPages ? ChartPages(query, chart, resultFile, folder, base, format) : 0;
    pages = std::max(pages, 0);
    const QString path = NewTempFileName(State.TempFolder);
    if (path.isEmpty())
        return;
    const int p = Reportgen.AddTempFile(path);
    // The record name uses p itself while the wizard parameters use p + 1: for p = 1 they are
    // "Images écran1" and "Liste 2".
    Reportgen.AddRecord("L", "Images écran" + QString::number(p), path);
    if (wizard) {
        Reportgen.AddParameter(QStringLiteral("Liste %1-Col1").arg(p + 1), "Image écran@#@");
        Reportgen.AddParameter(QStringLiteral("Liste %1").arg(p + 1),
                               "Images écran" + QString::number(p));
    }
    TListeReportgen list;
    list.AddColumn("I", "Image écran");
    if (!list.SetFileName(path))
        return;
    const QString ext = format.toLower();
    // Pages are numbered from 1, so two BMP pages of a single query are listed as ImgGraph1.bmp
    // and ImgGraph2.bmp.
    for (int n = 1; n <= pages; ++n) {
        list.AddValue(0, folder + base + QString::number(n) + "." + ext);
        list.WriteRow();
    }
    list.Close();
}

// Index -1 marks a query printed on its own, not as part of a collection.
bool TFonctEtat::BuildQueryData(const TBaseInfo& entry, TReqStruct& query, const TQueryText& text,
                                bool wizard, int content) {
    AddEntryRecords(entry);
    TWriteOptions o;
    o.Wizard = wizard;
    o.Content = content;
    o.ListMode = true;
    o.Mode = Reportgen.Mode;
    return RunQueryForReport(query, text, o, true, -1);
}

bool TFonctEtat::BuildCollectionData(const TBaseInfo& entry, TEntryStore& store,
                                     const TEntryList& queries, const TEntryList& params,
                                     TTableList& tables, bool wizard, int content) {
    AddEntryRecords(entry);
    TCollectionStruct collection;
    if (!LoadCollectionEntry(store, entry, queries, collection, State))
        return true;
    int i = 0;
    for (const TCollecObj& item : collection.Items) {
        // Taken before any item is skipped, so image names follow the position in the collection
        // even when an earlier item could not be loaded.
        const int index = i++;
        TBaseInfo* q = FindFirstById(queries, item.QueryId);
        TBaseInfo* pe = q ? FindParamOf(params, *q) : nullptr;
        if (!q || !pe)
            continue;
        // Parameters and query are built anew for each item, so nothing carries over from the one
        // before.
        TParamStruct param(tables);
        if (!LoadParamEntry(store, *pe, params, param, State))
            continue;
        TReqStruct query(param, State.Kind);
        TQueryText text;
        if (!LoadQueryEntry(store, *q, query, text, State))
            continue;
        TWriteOptions o;
        o.Wizard = wizard;
        o.Content = content;
        // A checked item prints its whole list; an unchecked one gives only the values of its
        // first row.
        o.ListMode = item.Checked;
        o.Mode = Reportgen.Mode;
        RunQueryForReport(query, text, o, false, index);
    }
    return true;
}

// The return value says whether the report was changed during the run, while the outcome of the
// run itself is left in LastRunResult.
bool TFonctEtat::PrintDocument(TEtat* document, const TBaseInfo& entry, int mode, int content,
                               const TBuildData& build) {
    Reportgen.SetEntry(entry.Type, entry.Signature);
    // A run in which the designer saved the report stores it in the document's row.
    Reportgen.OnReportChanged = [this, id = entry.Id](TEtat& d) {
        SaveDocument(d, id);
        UpdateDocument(d);
    };
    bool changed = false;
    LastRunResult = 0;
    auto runOne = [&](TEtat& d) {
        PrepareRun(d, mode);
        // When the data cannot be built the report is not run, and LastRunResult keeps its 0.
        if (build(false, content))
            LastRunResult = Reportgen.Run(&d, changed);
    };
    if (document) {
        LoadDocument(*document);
        runOne(*document);
    } else {
        TEtat d;
        if (LoadDefaultDocument(entry.Id, d))
            runOne(d);
    }
    // The list files must last until the run has read them, so they are deleted only here.
    Reportgen.DeleteTempFiles();
    return changed;
}

// Gives 0 when the data could not be built, 1 when the new document was stored, and 2 when the
// wizard left no usable report or storing it failed.
int TFonctEtat::CreateDocumentWithWizard(TEtat& document, const TBaseInfo& entry, int content,
                                         const TBuildData& build) {
    Reportgen.SetEntry(entry.Type, entry.Signature);
    Reportgen.Reset();
    Reportgen.ReportPath = newReportFile(State.TempFolder);
    Reportgen.Infos.Title = document.Name;
    if (!build(true, content))
        return 0;
    Reportgen.RunWizard();
    Reportgen.DeleteTempFiles();
    int result = 2;
    document.ReportPath = Reportgen.ReportPath;
    // The report file exists before the wizard starts, so its size, not its presence, shows
    // whether the wizard produced something.
    if (!fileNotEmpty(document.ReportPath) || Reportgen.ReadInfos() <= 0)
        return 2;
    if (SaveDocument(document, entry.Id))
        result = 1;
    // The title may have been changed in the wizard, and the document then takes that name. The
    // row exists by now if saving got that far, so a plain update is enough.
    if (document.Name != Reportgen.Infos.Title) {
        document.SetName(Reportgen.Infos.Title);
        UpdateDocument(document);
    }
    return result;
}

} // namespace querydesk
