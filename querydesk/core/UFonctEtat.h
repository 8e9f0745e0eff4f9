#pragma once
// Stored queries and collections turned into report runs: the entry's header records, each
// query run into a result file (list mode) or records (record mode), the documents of RQ_ETA
// (values bound), and the runs of a document. Charts are drawn by the windows' layer through
// ChartPages; the list of their page images is written here.

#include "UEntryLoad.h"
#include "UReportgen.h"

#include <functional>

namespace ado {
class Connection;
class Query;
} // namespace ado

namespace querydesk {

struct TWriteOptions {
    bool Wizard = false;
    int Content = 0; // 0 table, 1 chart, 2 table and chart
    bool ListMode = true;
    int Mode = 0;
    int MaxResult = 0;
    std::function<bool()> Cancelled; // the wait box's stop flag
};

class TFonctEtat {
public:
    TFonctEtat(ado::Connection& connection, TReportgen& reportgen, TProgramState& state,
               QString schema = {});

    TReportgen& Reportgen;
    TProgramState& State;

    // Documents of RQ_ETA.
    int NextDocumentId();
    bool SaveDocument(TEtat& document, int entryId, const QString& file = {});
    bool LoadDocument(TEtat& document, const QString& path = {});
    bool UpdateDocument(const TEtat& document);
    bool LoadDefaultDocument(int entryId, TEtat& document);
    bool DeleteDocument(const TEtat& document);
    std::vector<TEtat> ListDocuments(int entryId);
    TEtat* FindDocument(std::vector<TEtat>& list, int id);

    void PrepareRun(const TEtat& document, int mode);
    void AddEntryRecords(const TBaseInfo& entry);
    void AddConstantRecords(TReqStruct& query);
    // The rows of an open result; the path of the result file (empty in record mode).
    QString WriteQueryData(ado::Query& result, const TReqStruct& query, const TWriteOptions& options);
    // One query: its SELECT (the run-time questions asked through Ask), its rows.
    bool RunQueryForReport(TReqStruct& query, const TQueryText& text, const TWriteOptions& options,
                           bool showMessages, int index);

    // The report data of the entry: its query (loaded by the caller) or every query of its
    // collection, loaded here from the stored lists.
    using TBuildData = std::function<bool(bool wizard, int content)>;
    bool PrintDocument(TEtat* document, const TBaseInfo& entry, int mode, int content,
                       const TBuildData& build);
    int CreateDocumentWithWizard(TEtat& document, const TBaseInfo& entry, int content,
                                 const TBuildData& build);
    // The data of a loaded query.
    bool BuildQueryData(const TBaseInfo& entry, TReqStruct& query, const TQueryText& text,
                        bool wizard, int content);
    // The data of a collection: each of its queries loaded with its parameter file.
    bool BuildCollectionData(const TBaseInfo& entry, TEntryStore& store,
                             const TEntryList& queries, const TEntryList& params,
                             TTableList& tables, bool wizard, int content);

    // The report data of an entry as its owner window builds it (the documents window's runs).
    std::function<bool(const TBaseInfo& entry, bool wizard, int content)> BuildEntryData;
    // The chart of a result file drawn page by page into folder + base + n + "." + format (the
    // format may change: a pyramid is always JPEG); the page count. None set: no pages.
    using TChartPages = std::function<int(const TReqStruct& query, const TGraphInfo& chart,
                                          const QString& resultFile, const QString& folder,
                                          const QString& base, QString& format)>;
    TChartPages ChartPages;
    // The chart's pages as images and their list declared as "Images écran" + n.
    void AddChartImages(const TReqStruct& query, const TGraphInfo& chart, bool wizard,
                        const QString& resultFile, int index);
    // The result file of the last query run (read by the chart windows).
    QString LastResultFile;
    // The run-time questions; none set: the stored answers stand.
    std::function<bool(const std::vector<TSimpleCond*>&)> Ask;
    int LastRunResult = 0;

private:
    QString table(const QString& name) const;
    ado::Connection* m_cnx;
    QString m_prefix;
};

} // namespace querydesk
