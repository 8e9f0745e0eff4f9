#pragma once
// The chart of kinds 0-7 on Qt Charts, with what the query's charts need on top of it: points
// sliced into screens (points per screen, 0 for one screen), the last screen scaled like the
// others, the "Ecran %d de %d" annotation, point labels in six styles, and each screen saved as
// an image. Three dimensions are kept as a setting and drawn flat.

#include <QChartView>
#include <QColor>
#include <QString>

#include <vector>

class QGraphicsSimpleTextItem;

namespace querydesk {

class TChart : public QChartView {
    Q_OBJECT
public:
    explicit TChart(QWidget* parent = nullptr);

    struct Point {
        QString Label;
        double Value = 0;
        QColor Color;
    };
    void ClearPoints();
    // Drawn at the next change of kind, titles or options (a fill adds many).
    void AddPoint(const QString& label, double value);
    const std::vector<Point>& Points() const { return m_points; }

    // 0 fast line, 1 line, 2 horizontal line, 3 bar, 4 horizontal bar, 5 area, 6 pie, 7 point.
    void SetKind(int kind);
    int Kind() const { return m_kind; }
    void SetSeriesTitle(const QString& t) { m_seriesTitle = t; }
    void SetTitles(const QString& title, const QString& bottom, const QString& left);
    void SetLegend(bool on);
    void Set3D(bool on) { m_3d = on; }
    bool Is3D() const { return m_3d; }
    // "Aucune", "Valeur", "Pourcentage", "Label", "Label & Pourcentage", "Label & Valeur".
    void SetMarks(const QString& style);
    QString MarkText(int index) const;
    void SetPageTool(bool on, const QString& text);
    void SetPointsPerPage(int n);

    int Page() const { return m_page; }
    int PageCount() const;
    void SetPage(int page);
    void NextPage() { SetPage(m_page + 1); }
    void PreviousPage() { SetPage(m_page - 1); }
    // The screen shown, drawn at the view's size, saved in the format ("BMP", "JPG").
    bool SaveImage(const QString& path, const char* format);
    QString PageToolText() const;

signals:
    void PageChanged();

private:
    void rebuild();
    void placeMarks();
    void fitCategoryLabels();
    std::vector<Point> m_points;
    int m_kind = 3, m_page = 1, m_perPage = 0;
    bool m_3d = false, m_legend = true, m_pageTool = false;
    QString m_title, m_bottom, m_left, m_marks = "Aucune", m_pageText, m_seriesTitle;
    std::vector<QGraphicsSimpleTextItem*> m_markItems;
    QGraphicsSimpleTextItem* m_pageItem = nullptr;
};

} // namespace querydesk
