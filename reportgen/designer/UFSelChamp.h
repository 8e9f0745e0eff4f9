// "Sélection d'un champ": a tree of the merge fields (groups, then fields) from which one field or
// several are picked.
#pragma once

#include "UDocument.h"

#include <QDialog>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace reportgen {

class TColorBtn;

class TFSelChamp : public QDialog {
    Q_OBJECT
public:
    explicit TFSelChamp(QWidget* parent = nullptr);

    // Adds the fields (C, D, H and N; I only when images are allowed); the host data fields bring
    // the system variables first.
    void Fill(const TOwnedList<TChamp>& fields, bool clearFirst, bool hostFields);
    void SetMultiple(bool on);
    void SetImagesAllowed(bool on) { m_images = on; }
    QString SelectedName() const;
    QStringList CheckedNames() const;
    TChamp* SelectedField() const;
    QTreeWidget* Tree() const { return m_tree; }
    TColorBtn* ValidateButton() const { return m_ok; }

private:
    void AddField(TChamp* field);
    void Finish();
    void UpdateState();
    QString NameOf(const QTreeWidgetItem* item) const;
    QTreeWidget* m_tree;
    QLabel* m_label;
    QLabel* m_hintLine;
    TColorBtn* m_ok;
    bool m_multiple = false;
    bool m_images = false;
};

} // namespace reportgen
