// "Taille des colonnes...": the share of each column of a table in percent, typed in a grid, that
// must add up to exactly 100 before OK; the last column takes what the rounding of the others
// leaves. The table itself is changed by the caller on OK (NewWidths).
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QTableWidget;
class QPushButton;

namespace reportgen {

// The shares of the widths with one decimal, as the grid shows them (the last one completes
// 100); "0,0" style follows the French decimal separator.
QStringList ColumnShares(const QList<int>& widths, int total);
// The total line of the typed shares: "###" as soon as one is 0 or unreadable.
QString SharesTotal(const QStringList& shares);
// Widths from the shares: total × share / 100, rounded.
QList<int> NewWidths(const QStringList& shares, int total);

class TFTailleCol : public QDialog {
    Q_OBJECT
public:
    explicit TFTailleCol(QWidget* parent = nullptr);
    void Fill(const QList<int>& widths, int total);
    QStringList Shares() const;
    void Validate();

    QTableWidget* Grid;
    QTableWidget* GridTotal;
    QPushButton *bt_Valide, *bt_Annule;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Recompute();
    bool m_filling = false;
};

} // namespace reportgen
