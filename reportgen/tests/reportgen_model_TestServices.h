// Services that record what the report file units show, trace and log, with a temporary base
// folder of their own; installed for the life of a test.
#pragma once

#include "UReportServices.h"

#include <QStringList>
#include <QTemporaryDir>

struct RecordingServices : reportgen::IReportServices {
    QTemporaryDir temp;
    QStringList messages;
    QStringList traces;
    QStringList errors;
    bool traceOn = true;
    bool convertResult = false;
    QStringList converted;
    int opened = 0;
    int saved = 0;

    RecordingServices() { reportgen::SetReportServices(this); }
    ~RecordingServices() override { reportgen::SetReportServices(nullptr); }

    bool TraceEnabled() const override { return traceOn; }
    void WriteTrace(const QString& line) override { traces << line; }
    void WriteErrorLog(const QString& line) override { errors << line; }
    void ShowMessage(reportgen::TMessageKind, const QString& text) override { messages << text; }
    QString TempBaseFolder() const override { return temp.path() + QStringLiteral("/base/"); }
    bool ConvertOldLayout(const QString& path) override {
        converted << path;
        return convertResult;
    }
    void ReportOpened(reportgen::TDocument&) override { ++opened; }
    void ReportSaved(reportgen::TDocument&) override { ++saved; }
};
