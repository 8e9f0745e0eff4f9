#include "UMenuModel.h"

#include "UGraphicFuncs.h"
#include "UMenuCache.h"
#include "USysResources.h"

#include "UMenuSupport.h"
#include "UQVDeskArchiver.h"

#include "Dialogs.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include <algorithm>

namespace homepanel {

namespace {

// Answers used until a context is set: no user, nothing available, nothing disabled, icon size 3.
// With it callers of MenuContext need no null test.
class TNoContext : public TMenuContext {
public:
    QString GetUserID() override { return {}; }
    bool IsAvailableID(qint32) override { return false; }
    bool IsDisabledID(qint32) override { return false; }
    int IconSize() override { return 3; }
};

// Not owned. Setting it to null brings the neutral context back.
TMenuContext* currentContext = nullptr;

// Caption compared for sorting: "&&" as "#", single "&" dropped, without regard to case.
QString sortCaption(const QString& caption) {
    QString s = caption;
    // Pairs must go first, or the next line would drop both characters. "R&&D" becomes "R#D" and
    // "&Fichier" becomes "FICHIER".
    s.replace(QStringLiteral("&&"), QStringLiteral("#"));
    s.remove(QLatin1Char('&'));
    return s.toUpper();
}

// The accelerator character: after the last single "&".
QChar hotkeyOf(const QString& caption) {
    // Stays a null QChar when the caption has no accelerator. In "Save && &Open" the pair at 5 and
    // 6 is skipped and the "&" at 8 yields "O"; a lone "&" at the very end changes nothing.
    QChar found;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (i + 1 < caption.size())
            found = caption[i + 1];
    }
    return found;
}

} // namespace

TMenuContext* MenuContext() {
    static TNoContext none;
    return currentContext ? currentContext : &none;
}

void SetMenuContext(TMenuContext* context) { currentContext = context; }

// --- resource items ---

void TResourceItem::LoadPictures(int size) {
    const TSysResources& res = SysResources();
    Normal = res.LoadItemPicture(ResourceName, size, false);
    Highlighted = res.LoadItemPicture(ResourceName, size, true);
    // Ghosting works on a copy so that Normal keeps its colours.
    Disabled = Normal.copy();
    GhostPicture(Disabled, 4);
}

// Each item is a separate heap object owned by the list, so the returned pointer stays good while
// the list grows.
TResourceItem* TResourceItems::AddItem() {
    items_.push_back(std::make_unique<TResourceItem>());
    return items_.back().get();
}

// Pseudo items all have the ID -1, so they can be told apart only by name, through FindByName.
TResourceItem* TResourceItems::AddPseudoItem(const QString& name, int size) {
    TResourceItem* item = AddItem();
    item->ID = -1;
    item->ResourceName = name;
    item->LoadPictures(size);
    return item;
}

TResourceItem* TResourceItems::FindByID(qint32 id) const {
    for (const auto& item : items_)
        if (item->ID == id)
            return item.get();
    return nullptr;
}

TResourceItem* TResourceItems::FindByName(const QString& name) const {
    for (const auto& item : items_)
        if (item->ResourceName.compare(name, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

// Sizes outside 1 to 6 are ignored and the loaded pictures stay. A valid size reloads the pictures
// of every item.
void TResourceItems::SetIconSize(int size) {
    if (size < 1 || size > 6)
        return;
    for (const auto& item : items_)
        item->LoadPictures(size);
}

// --- items ---

void TCategoryItem::WriteTo(TQVDeskArchiver& storage) {
    storage.BeginItem(*this);
    storage.WriteItem(*this);
    storage.EndItem(*this);
}

// Items of the hidden category count as enabled whatever the context says. Elsewhere the ID of the
// bound resource is asked for, or the stored ID while the item is unbound.
bool TCategoryItem::IsEnabled() const {
    if (Category && Category->Hidden)
        return true;
    return !MenuContext()->IsDisabledID(ResourceItem ? ResourceItem->ID : ResourceItemID);
}

// Accents are removed from the caption only, so the text has to come without them: "Qualité" is
// compared as "Qualite". The result is also kept in SearchMatch, and a disabled item does not
// match.
bool TCategoryItem::MatchesSearch(const QString& text) {
    SearchMatch = RemoveAccents(Caption).contains(text, Qt::CaseInsensitive) && IsEnabled();
    return SearchMatch;
}

void TCategoryItem::BeginDrag() {
    Dragging = true;
    SavedBounds = Bounds;
}

// An unknown ID leaves ResourceItem null and the caption as it was; BindItems will then try this
// item again on its next run.
void TStandardItem::Bind(TResourceItems& items) {
    ResourceItem = items.FindByID(ResourceItemID);
    if (ResourceItem)
        Caption = ResourceItem->Caption;
}

// These names are resource names too: Bind looks up the entry shared by all shortcuts of a type
// with them.
QString TUserDefinedItem::TypeName(int type) {
    switch (type) {
    case 0: return QStringLiteral("DOCUMENTS");
    case 1: return QStringLiteral("PROCESS");
    case 2: return QStringLiteral("WEB");
    default: return QStringLiteral("UNKNOWN");
    }
}

// The first shortcut of a type creates the pseudo item, later ones find it by name. GetIcon may
// write a new IconHash into this item. Without a cache Icon is left as it is.
void TUserDefinedItem::Bind(TResourceItems& items) {
    const QString name = TypeName(Type);
    ResourceItem = items.FindByName(name);
    if (!ResourceItem)
        ResourceItem = items.AddPseudoItem(name, MenuContext()->IconSize());
    if (TMenuCache* cache = MenuCache())
        Icon = cache->GetIcon(*this);
}

// Copies what describes the shortcut, but not Key, Category, ResourceItem or Icon. After a change
// of type or path Bind must be called directly, because BindItems passes over items that already
// have a resource.
void TUserDefinedItem::AssignFrom(const TUserDefinedItem& item) {
    Caption = item.Caption;
    IconHash = item.IconHash;
    Type = item.Type;
    FilePath = item.FilePath;
    Params = item.Params;
}

bool TUserDefinedItem::Execute(QWidget* owner, bool ownProfile) {
    if (FilePath.trimmed().isEmpty())
        return false;
    // The question shows the path together with its parameters, so the user sees the whole command
    // before agreeing. Any answer but yes ends here, without the error message below.
    if (!ownProfile &&
        dialogs::MessageDlg(QStringLiteral("Ce raccourci ne vient pas de votre profil.\r\n"
                                           "Ouvrir \"%1\" ?")
                                .arg(FilePath + (Params.isEmpty() ? QString() : QLatin1Char(' ') + Params)),
                            dialogs::mtConfirmation, dialogs::mbYesNo, 0, owner) != dialogs::mrYes)
        return false;
    bool started = false;
    if (Type == 1) {
        // The parameters are split into arguments, with quotes keeping words together, and passed
        // to the program without a shell in between.
        started = QProcess::startDetached(FilePath, QProcess::splitCommand(Params));
    } else {
        // fromUserInput completes a bare host name with a scheme, so the test below sees the
        // address as it will be opened. Types other than 2 are taken as local paths.
        const QUrl url = Type == 2 ? QUrl::fromUserInput(FilePath) : QUrl::fromLocalFile(FilePath);
        // an internet address stays one: no local file or other scheme behind it
        const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
        started = (Type != 2 || web) && QDesktopServices::openUrl(url);
    }
    if (!started)
        dialogs::MessageDlg(QStringLiteral("Impossible d'ouvrir \"%1\".").arg(FilePath),
                            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, owner);
    return started;
}

// --- categories ---

TStandardItem* TCategory::AddStandardItem() {
    auto item = std::make_unique<TStandardItem>();
    item->Category = this;
    // The plain pointer is taken before the move, which leaves the unique_ptr empty.
    TStandardItem* raw = item.get();
    items_.push_back(std::move(item));
    return raw;
}

TUserDefinedItem* TCategory::AddUserDefinedItem() {
    auto item = std::make_unique<TUserDefinedItem>();
    item->Category = this;
    TUserDefinedItem* raw = item.get();
    items_.push_back(std::move(item));
    return raw;
}

// The copy shares the resource entry of the original, so it is bound at once if the original was.
TStandardItem* TCategory::CopyStandardItem(const TCategoryItem& item) {
    TStandardItem* copy = AddStandardItem();
    copy->ResourceItemID = item.ResourceItemID;
    copy->Caption = item.Caption;
    copy->ResourceItem = item.ResourceItem;
    return copy;
}

// ResourceItem and Icon are not copied: the new shortcut is unbound until BindItems or Bind
// reaches it.
TUserDefinedItem* TCategory::CopyUserDefinedItem(const TUserDefinedItem& item) {
    TUserDefinedItem* copy = AddUserDefinedItem();
    copy->ResourceItemID = item.ResourceItemID;
    copy->Key = item.Key;
    copy->Caption = item.Caption;
    copy->IconHash = item.IconHash;
    copy->Type = item.Type;
    copy->FilePath = item.FilePath;
    copy->Params = item.Params;
    return copy;
}

// Adds to the items already present; nothing is cleared first. An item that is not Standard is
// cast to TUserDefinedItem, so a further kind would need its own branch here.
void TCategory::Assign(const TCategory& source) {
    Caption = source.Caption;
    for (const auto& item : source.items_) {
        if (item->kind() == TCategoryItem::Standard)
            CopyStandardItem(*item);
        else
            CopyUserDefinedItem(static_cast<const TUserDefinedItem&>(*item));
    }
}

int TCategory::IndexOf(const TCategoryItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return int(i);
    return -1;
}

// Hands ownership to the caller, or null if the item is not in this category. The item's Category
// still points here until insertAt sets it anew.
std::unique_ptr<TCategoryItem> TCategory::Take(TCategoryItem* item) {
    const int i = IndexOf(item);
    if (i < 0)
        return nullptr;
    std::unique_ptr<TCategoryItem> taken = std::move(items_[size_t(i)]);
    items_.erase(items_.begin() + i);
    return taken;
}

// The returned owner is dropped at once, which destroys the item.
void TCategory::Delete(TCategoryItem* item) { Take(item); }

void TCategory::insertAt(int index, std::unique_ptr<TCategoryItem> item) {
    item->Category = this;
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, std::move(item));
}

void TCategory::MoveItemByID(qint32 id, TCategory& target) {
    for (const auto& item : items_)
        if (item->ResourceItem && item->ResourceItem->ID == id) {
            // The move erases an element from the list this loop walks through, so the loop must
            // end right after it.
            target.MoveItemToEnd(item.get());
            return;
        }
}

void TCategory::MoveItemToEnd(TCategoryItem* item) {
    if (!item || !item->Category)
        return;
    // The item may already be in this category. Taking it out before Count() is read gives the
    // right last position in that case as well.
    std::unique_ptr<TCategoryItem> taken = item->Category->Take(item);
    if (taken)
        insertAt(Count(), std::move(taken));
}

void TCategory::MoveItemToFront(TCategoryItem* item) {
    if (!item || !item->Category)
        return;
    std::unique_ptr<TCategoryItem> taken = item->Category->Take(item);
    if (taken)
        insertAt(0, std::move(taken));
}

void TCategory::MoveItemBefore(TCategoryItem* item, TCategoryItem* other) {
    if (!item || !other || item == other || !item->Category || !other->Category)
        return;
    TCategory* target = other->Category;
    // Read before the item is taken out. In A, B, C, D moving D to B gives index 1 and A, D, B, C;
    // moving A to C gives index 2 and, once A is gone, B, C, A, D. An item from another category
    // lands directly before other.
    const int to = target->IndexOf(other);
    std::unique_ptr<TCategoryItem> taken = item->Category->Take(item);
    if (!taken)
        return;
    // Inside one list the item takes the index other had, as a list move does.
    target->insertAt(std::min(to, target->Count()), std::move(taken));
}

// A bound item sorts by the caption of its resource, an unbound one by its own. Items with equal
// captions keep their order.
void TCategory::SortItems() {
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
        const QString ca = a->ResourceItem ? a->ResourceItem->Caption : a->Caption;
        const QString cb = b->ResourceItem ? b->ResourceItem->Caption : b->Caption;
        return sortCaption(ca) < sortCaption(cb);
    });
}

void TCategory::Save(TQVDeskArchiver& storage) {
    storage.BeginCategory(*this);
    for (const auto& item : items_)
        item->WriteTo(storage);
    storage.EndCategory(*this);
    storage.AddCategoryLine(*this);
}

void TCategory::ClearHover() {
    DeleteHover = DragHover = AddHover = GlyphAreaHover = false;
    for (const auto& item : items_)
        item->DeleteHover = false;
}

TCategory* TCategories::Add(const QString& caption) {
    list_.push_back(std::make_unique<TCategory>(caption));
    return list_.back().get();
}

// Within a category the first match counts, but the search goes on, so a match in a later category
// replaces it. Unbound items are skipped, and upper and lower case differ.
TCategoryItem* TCategories::FindByHotkey(QChar c) const {
    TCategoryItem* found = nullptr;
    for (const auto& category : list_)
        for (int i = 0; i < category->Count(); ++i) {
            TCategoryItem* item = category->At(i);
            if (item->ResourceItem && hotkeyOf(item->ResourceItem->Caption) == c) {
                found = item;
                break;
            }
        }
    return found;
}

void TCategories::ClearHover() {
    for (const auto& category : list_)
        category->ClearHover();
}

// Destroys the category with all its items; pointers to them are invalid afterwards.
void TCategories::Remove(TCategory* category) {
    std::erase_if(list_, [category](const auto& c) { return c.get() == category; });
}

// The target index is the place the category has after the move: in A, B, C moving 0 to 2 gives B,
// C, A. Indices out of range change nothing.
void TCategories::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    auto taken = std::move(list_[size_t(from)]);
    list_.erase(list_.begin() + from);
    list_.insert(list_.begin() + to, std::move(taken));
}

// --- profiles ---

TProfile::TProfile() { HiddenCategory.Hidden = true; }

// The copy belongs to the current user, whoever owned the source. ID and UserCurrent are not
// copied, and categories are added to those already there, so the target should be empty.
void TProfile::Assign(const TProfile& source) {
    Caption = source.Caption;
    Shared = source.Shared;
    IconSize = source.IconSize;
    Owner = MenuContext()->GetUserID();
    for (int i = 0; i < source.Categories.Count(); ++i)
        Categories.Add()->Assign(*source.Categories.At(i));
    HiddenCategory.Assign(source.HiddenCategory);
}

bool TProfile::IsOwnedByUser() const {
    return Owner.compare(MenuContext()->GetUserID(), Qt::CaseInsensitive) == 0;
}

bool TProfile::IsSystem() const { return Owner.compare(SystemOwner, Qt::CaseInsensitive) == 0; }

// Only unbound items are touched, so it can be called again after new ones were added. The hidden
// category is not visited.
void TProfile::BindItems(TResourceItems& items) {
    for (int c = 0; c < Categories.Count(); ++c) {
        TCategory* category = Categories.At(c);
        for (int i = 0; i < category->Count(); ++i)
            if (!category->At(i)->ResourceItem)
                category->At(i)->Bind(items);
    }
}

// Items of the hidden category are not written. When the text is read back, whatever no category
// names simply stays in that category.
bool TProfile::Save(TQVDeskArchiver& storage) {
    storage.BeginSaveProfile(*this);
    for (int c = 0; c < Categories.Count(); ++c)
        Categories.At(c)->Save(storage);
    storage.WriteProfileHeader(*this);
    storage.EndSaveProfile(*this);
    return true;
}

// Empties the hidden category too, so it has to be filled again before ReadProfileContent can find
// standard items in it.
void TProfile::ClearContents() {
    Categories.Clear();
    HiddenCategory.Clear();
}

TProfile* TProfiles::AddProfile() {
    list_.push_back(std::make_unique<TProfile>());
    return list_.back().get();
}

TProfile* TProfiles::FindByID(qint32 id) const {
    for (const auto& p : list_)
        if (p->ID == id)
            return p.get();
    return nullptr;
}

// Without a marked profile the one with ID 1 is used; the result is null if that is missing as
// well.
TProfile* TProfiles::FindUserCurrent() const {
    for (const auto& p : list_)
        if (p->UserCurrent)
            return p.get();
    return FindByID(1);
}

void TProfiles::SortProfiles() {
    const QString user = MenuContext()->GetUserID();
    // Two stable passes give the user's own profiles, then those of others, then system ones.
    // System, other, own becomes own, system, other and then own, other, system. The second pass
    // decides where both apply.
    std::stable_partition(list_.begin(), list_.end(),
                          [&user](const auto& p) { return p->Owner == user; });
    std::stable_partition(list_.begin(), list_.end(), [](const auto& p) { return !p->IsSystem(); });
}

void TProfiles::ClearContents() {
    for (const auto& p : list_)
        p->ClearContents();
}

void TProfiles::Remove(TProfile* profile) {
    std::erase_if(list_, [profile](const auto& p) { return p.get() == profile; });
}

// --- texts ---

QStringList SplitDelimited(const QString& line, QChar delimiter) {
    // An empty line has no fields at all, while a delimiter at the end adds an empty one. The line
    // a,"b ""c""", gives three fields: a, then b "c", then an empty one.
    QStringList fields;
    if (line.isEmpty())
        return fields;
    const QChar quote = QLatin1Char('"');
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        QString field;
        // Quotes count only at the start of a field. An unclosed quote runs to the end of the
        // line, and text after a closing quote is added to the field, so "a"b reads as ab.
        if (i < n && line[i] == quote) {
            ++i;
            while (i < n) {
                if (line[i] == quote) {
                    if (i + 1 < n && line[i + 1] == quote) {
                        field.append(quote);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.append(line[i++]);
            }
        }
        while (i < n && line[i] != delimiter)
            field.append(line[i++]);
        fields << field;
        if (i >= n)
            break;
        ++i; // the delimiter
        if (i >= n) {
            fields << QString();
            break;
        }
    }
    return fields;
}

QString JoinDelimited(const QStringList& fields, QChar delimiter) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields) {
        // Quoting with doubled inner quotes is what SplitDelimited undoes: a b becomes "a b". A
        // list holding one empty field joins to an empty text, which splits into no fields.
        if (f.contains(QLatin1Char(' ')) || f.contains(QLatin1Char('"')) || f.contains(delimiter)) {
            QString q = f;
            q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            out << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            out << f;
        }
    }
    return out.join(delimiter);
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
            // CR followed by LF is one line break, not two.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            current.append(c);
        }
    }
    // A break at the end of the text adds no empty line, whereas empty lines in between are kept.
    if (!current.isEmpty())
        lines << current;
    return lines;
}

namespace {

void fillShortcut(TUserDefinedItem& item, const QString& key, const QStringList& sections) {
    const QString header = QStringLiteral("[#") + key + QLatin1Char(']');
    qsizetype start = -1;
    // Entry 0 is the "[Custom Icons]" line itself. If no header fits the key, the item keeps its
    // defaults and its Key is not set.
    for (qsizetype i = 1; i < sections.size(); ++i)
        if (sections[i].compare(header, Qt::CaseInsensitive) == 0) {
            start = i;
            break;
        }
    if (start < 0)
        return;
    // The end is inclusive. It is the last line, or the next shortcut's header, which matches none
    // of the names looked up.
    qsizetype end = sections.size() - 1;
    for (qsizetype i = start + 1; i < sections.size(); ++i)
        if (sections[i].startsWith(QStringLiteral("[#"), Qt::CaseInsensitive)) {
            end = i;
            break;
        }
    // The first line of each name counts; a name that is absent reads as empty.
    auto value = [&](const char* name) {
        for (qsizetype i = start; i <= end; ++i) {
            // Only the first "=" separates, so "Params=a=b" gives "a=b". Lines without a name
            // before it are passed over.
            const qsizetype eq = sections[i].indexOf(QLatin1Char('='));
            if (eq > 0 && sections[i].left(eq).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return sections[i].mid(eq + 1);
        }
        return QString();
    };
    bool ok = false;
    const int type = value("Type").trimmed().toInt(&ok);
    // A missing or unreadable type reads as 0, the document type.
    item.Type = quint8(ok ? type : 0);
    item.IconHash = value("IconHash");
    item.Caption = value("Caption");
    item.FilePath = value("FilePath");
    item.Params = value("Params");
    item.Key = key;
}

} // namespace

// Adds to the profile. The hidden category must already hold the standard items, bound to their
// resources, because the IDs in the text only move items out of it.
void ReadProfileContent(TProfile& profile, const QString& text) {
    QStringList lines = SplitLines(text);
    QStringList sections;
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (lines[i].compare(QStringLiteral("[Custom Icons]"), Qt::CaseInsensitive) == 0) {
            // The shortcut sections are copied before the lines are cut, so the loop below sees
            // category lines only.
            sections = lines.mid(i);
            lines = lines.mid(0, i);
            break;
        }
    for (const QString& line : std::as_const(lines)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? line : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        if (name.compare(QStringLiteral("IconSize"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const int size = value.trimmed().toInt(&ok);
            // A value that is not a number gives 3; the range is not checked here.
            profile.IconSize = ok ? size : 3;
            continue;
        }
        TCategory* category = profile.AddCategory();
        category->Caption = name;
        // For "Bureau=12,#k1,x" the category "Bureau" receives standard item 12 from the hidden
        // category and a shortcut filled from the section "[#k1]", while "x" is traced and
        // skipped.
        for (const QString& entry : SplitDelimited(value, QLatin1Char(','))) {
            if (entry.startsWith(QLatin1Char('#'))) {
                TUserDefinedItem* item = category->AddUserDefinedItem();
                fillShortcut(*item, entry.mid(1), sections);
                continue;
            }
            bool ok = false;
            const qint32 id = entry.toInt(&ok);
            if (!ok) {
                Trace(QStringLiteral("Entrée de profil ignorée : ") + entry);
                continue;
            }
            // An ID that is unknown or was already moved by an earlier entry is not found in the
            // hidden category, and nothing happens.
            profile.HiddenCategory.MoveItemByID(id, *category);
        }
    }
}

} // namespace homepanel
