#pragma once
// The menu model: the items the host offers, the profiles visible to the user and, inside the
// current profile, its named categories of standard items and custom shortcuts; the reading of
// a profile's content text.
//
// What the model needs of the controller (user identity, offered and disabled numbers, icon
// size) comes through TMenuContext, so that the storages and tests can stand alone.

#include <QImage>
#include <QWidget>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace homepanel {

class TQVDeskArchiver;
class TCategory;

class TMenuContext {
public:
    virtual ~TMenuContext() = default;
    virtual QString GetUserID() = 0;
    virtual bool IsAvailableID(qint32 id) = 0;
    virtual bool IsDisabledID(qint32 id) = 0;
    virtual int IconSize() = 0;
};

// The context the model asks; none set: no user, nothing offered, size 3.
TMenuContext* MenuContext();
void SetMenuContext(TMenuContext* context);

inline const QString SystemOwner = QStringLiteral("QUORVEL");

class TResourceItem {
public:
    QImage Normal, Highlighted, Disabled;
    qint32 ID = 0;
    QString Caption;
    QString ResourceName;
    void LoadPictures(int size);
};

class TResourceItems {
public:
    TResourceItem* AddItem();
    TResourceItem* AddPseudoItem(const QString& name, int size);
    TResourceItem* FindByID(qint32 id) const;
    TResourceItem* FindByName(const QString& name) const;
    void SetIconSize(int size);
    void Clear() { items_.clear(); }
    int Count() const { return int(items_.size()); }
    TResourceItem* At(int i) const { return items_[size_t(i)].get(); }

private:
    std::vector<std::unique_ptr<TResourceItem>> items_;
};

class TCategoryItem {
public:
    enum Kind { Standard, UserDefined };
    virtual ~TCategoryItem() = default;
    virtual Kind kind() const = 0;
    virtual void Bind(TResourceItems& items) = 0;
    virtual void WriteTo(TQVDeskArchiver& storage);

    bool IsEnabled() const;
    bool MatchesSearch(const QString& text);
    void BeginDrag();

    bool DeleteHover = false;
    QRect DeleteRect;
    TCategory* Category = nullptr;
    bool CaptionTruncated = false;
    bool Dragging = false;
    qint32 ResourceItemID = 0;
    QString Caption;
    qint32 BadgeCount = 0;
    TResourceItem* ResourceItem = nullptr;
    bool SearchMatch = false;
    QRect Bounds, SavedBounds;
    quint8 Type = 4;
};

class TStandardItem : public TCategoryItem {
public:
    Kind kind() const override { return Standard; }
    void Bind(TResourceItems& items) override;
};

class TUserDefinedItem : public TCategoryItem {
public:
    Kind kind() const override { return UserDefined; }
    void Bind(TResourceItems& items) override;
    void AssignFrom(const TUserDefinedItem& item);
    // Opens the document or address with the desktop's default handler, or starts the program
    // with its parameters as an argument vector (never through a shell). A shortcut of a
    // profile that is not the user's own is confirmed first. False when nothing was started.
    bool Execute(QWidget* owner, bool ownProfile);
    static QString TypeName(int type);

    const QImage* Icon = nullptr; // held by the icon cache
    QString Key;
    QString IconHash;
    QString FilePath;
    QString Params;
};

class TCategory {
public:
    explicit TCategory(const QString& caption = QString()) : Caption(caption) {}
    TCategory(const TCategory&) = delete;
    TCategory& operator=(const TCategory&) = delete;

    TStandardItem* AddStandardItem();
    TUserDefinedItem* AddUserDefinedItem();
    TStandardItem* CopyStandardItem(const TCategoryItem& item);
    TUserDefinedItem* CopyUserDefinedItem(const TUserDefinedItem& item);
    void Assign(const TCategory& source);
    void MoveItemByID(qint32 id, TCategory& target);
    void MoveItemToEnd(TCategoryItem* item);
    void MoveItemBefore(TCategoryItem* item, TCategoryItem* other);
    void MoveItemToFront(TCategoryItem* item);
    void SortItems();
    void Save(TQVDeskArchiver& storage);
    void ClearHover();
    void Clear() { items_.clear(); }

    int Count() const { return int(items_.size()); }
    TCategoryItem* At(int i) const { return items_[size_t(i)].get(); }
    int IndexOf(const TCategoryItem* item) const;
    // Takes the item out without freeing it.
    std::unique_ptr<TCategoryItem> Take(TCategoryItem* item);
    void Delete(TCategoryItem* item);

    bool DeleteHover = false, DragHover = false, AddHover = false, GlyphAreaHover = false;
    bool Hidden = false;
    bool BeingDragged = false;
    QRect Bounds, SavedBounds;
    QRect DeleteRect, DragRect, AddRect;
    bool EditingCaption = false;
    int CaptionWidth = 0;
    QString Caption;

private:
    void insertAt(int index, std::unique_ptr<TCategoryItem> item);
    std::vector<std::unique_ptr<TCategoryItem>> items_;
};

class TCategories {
public:
    TCategory* Add(const QString& caption = QString());
    int Count() const { return int(list_.size()); }
    TCategory* At(int i) const { return list_[size_t(i)].get(); }
    TCategory* LastCategory() const { return list_.empty() ? nullptr : list_.back().get(); }
    TCategoryItem* FindByHotkey(QChar c) const;
    void ClearHover();
    void Clear() { list_.clear(); }
    void Remove(TCategory* category);
    void Move(int from, int to);

private:
    std::vector<std::unique_ptr<TCategory>> list_;
};

class TProfile {
public:
    TProfile();
    TCategories Categories;
    TCategory HiddenCategory;
    bool UserCurrent = false;
    qint32 ID = -1;
    QString Owner;
    QString Caption;
    bool Shared = false;
    int IconSize = 0;
    // Owner and caption of the stored row as this station last read or wrote them (database
    // storage): a save finding others under its key (another profile given the key of this
    // deleted one) does not write over that row.
    QString StoredOwner;
    QString StoredCaption;
    bool StoredKnown = false;

    void Assign(const TProfile& source);
    bool IsOwnedByUser() const;
    bool IsSystem() const;
    TCategory* AddCategory() { return Categories.Add(); }
    void BindItems(TResourceItems& items);
    bool Save(TQVDeskArchiver& storage);
    void ClearContents();
};

class TProfiles {
public:
    TProfile* AddProfile();
    TProfile* FindByID(qint32 id) const;
    TProfile* FindUserCurrent() const;
    void SortProfiles();
    void ClearContents();
    void Clear() { list_.clear(); }
    void Remove(TProfile* profile);
    void Append(std::unique_ptr<TProfile> profile) { list_.push_back(std::move(profile)); }
    int Count() const { return int(list_.size()); }
    TProfile* At(int i) const { return list_[size_t(i)].get(); }

private:
    std::vector<std::unique_ptr<TProfile>> list_;
};

// Fields of one line split at the delimiter; blanks stay, double quotes group a field and two
// of them inside stand for one.
QStringList SplitDelimited(const QString& line, QChar delimiter);
// The reverse: a field holding a blank, a double quote or the delimiter goes in quotes.
QString JoinDelimited(const QStringList& fields, QChar delimiter);
// Lines at CR, LF or CR LF; no empty last line for a text ending with a line end.
QStringList SplitLines(const QString& text);

// Reads a profile content text into the profile, whose hidden category already holds the
// offered items. An entry that is neither "#key" nor a whole number is skipped and traced.
void ReadProfileContent(TProfile& profile, const QString& text);

} // namespace homepanel
