// "Bibliothèque d'objets": the objects stored in the library folder for the run's owner code,
// shown as the designer shows them, renamed (the file rewritten in the current layout) or
// deleted; and "Ordre des sections", which reorders the body and list sections of a page.
#pragma once

#include "UDocument.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QScrollArea;

namespace reportgen {

class TColorBtn;

struct TBibliObjet {
    std::unique_ptr<TObjet> Objet;
    QString Path;
};

class TFBiblio : public QDialog {
    Q_OBJECT
public:
    TFBiblio(QWidget* parent, const QString& libraryOption, const QString& ownerCode);
    ~TFBiblio() override;

    QListWidget* li_Objets;
    QLineEdit* sa_Nom;
    QScrollArea* ScrollBox1;
    QCheckBox* cbPosOrig;
    TColorBtn* bt_SuppObj;
    TColorBtn* bt_Valide;

    TBibliObjet* Selected() const;
    // The name field's validation (Enter or leaving it).
    bool Rename(const QString& name);
    void DeleteSelected();
    void Validate();
    int Count() const { return int(m_entries.size()); }

private:
    void Select(int row);
    std::vector<std::unique_ptr<TBibliObjet>> m_entries;
    QWidget* m_preview = nullptr;
};

class TFOrdreSec : public QDialog {
    Q_OBJECT
public:
    TFOrdreSec(QWidget* parent, TDocument& document, TPage& page);
    ~TFOrdreSec() override;
    QListWidget* li_Sections;
    void Move(int step); // the selected line up (-1) or down (1)
    void Validate();

private:
    TDocument& m_document;
    TPage& m_page;
    TPage m_copy;
    std::vector<int> m_order; // new position -> former section number
    int m_offset = 0;
};

} // namespace reportgen
