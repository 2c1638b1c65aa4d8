#include "Orvane/history/TranscriptListModel.h"

#include <algorithm>

namespace orvane::history {
namespace {
const std::string kNoText;
}  // namespace

TranscriptListModel::TranscriptListModel(HistoryModel& model, QObject* parent)
    : QAbstractListModel(parent), model_(model) {
    rebuild(true);
}

int TranscriptListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : storedRowCount() + (live_ ? 1 : 0);
}

QVariant TranscriptListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(original(index.row()));
        case translatedRole:
            return QString::fromStdString(translated(index.row()));
        case cardIdRole:
            return QString::fromStdString(cardId(index.row()));
        default:
            return {};
    }
}

bool TranscriptListModel::continuesKnownLines(
    const std::vector<TranscriptSegment>& segments) const {
    // Lines are only ever appended or all cleared; anything else starts the rows over.
    const std::size_t known = knownCount_;
    if (known > segments.size()) {
        return false;
    }
    return known == 0 ||
           (segments.front().id() == *firstKnownId_ && segments[known - 1].id() == *lastKnownId_);
}

void TranscriptListModel::learn(const std::vector<TranscriptSegment>& segments) {
    knownCount_ = segments.size();
    if (!segments.empty()) {
        firstKnownId_ = segments.front().id();
        lastKnownId_ = segments.back().id();
    }
    if (!query_.empty()) {
        learnTexts(segments);
    }
}

void TranscriptListModel::learnTexts(const std::vector<TranscriptSegment>& segments) {
    for (std::size_t index = searchable_.size(); index < segments.size(); ++index) {
        searchable_.push_back({searchableText(segments[index].original()),
                               searchableText(segments[index].translated())});
    }
}

bool TranscriptListModel::matches(std::size_t segment) const {
    // Without a search every line passes, and no lower-cased texts are kept.
    return query_.empty() ||
           matchesQuery(searchable_[segment].original, searchable_[segment].translated, query_);
}

void TranscriptListModel::sync() {
    const std::vector<TranscriptSegment>& segments = model_.controller().segments();
    const std::string query = normalizedQuery(model_.searchText());
    const bool continues = continuesKnownLines(segments);
    if (!continues || query != query_) {
        query_ = query;
        rebuild(!continues);
        return;
    }
    const std::size_t firstNew = knownCount_;
    learn(segments);
    std::vector<int> added;
    for (std::size_t index = firstNew; index < segments.size(); ++index) {
        if (matches(index)) {
            added.push_back(static_cast<int>(index));
        }
    }
    if (!added.empty()) {
        // Before the live row, which stays last.
        const int first = storedRowCount();
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(added.size()) - 1);
        rows_.insert(rows_.end(), added.begin(), added.end());
        endInsertRows();
    }
    syncLive();
}

void TranscriptListModel::rebuild(bool linesChanged) {
    const std::vector<TranscriptSegment>& segments = model_.controller().segments();
    beginResetModel();
    if (linesChanged) {
        searchable_.clear();
        knownCount_ = 0;
        firstKnownId_.reset();
        lastKnownId_.reset();
    }
    learn(segments);
    rows_.clear();
    for (std::size_t index = 0; index < segments.size(); ++index) {
        if (matches(index)) {
            rows_.push_back(static_cast<int>(index));
        }
    }
    const SessionController& controller = model_.controller();
    live_ = model_.hasLiveItem();
    liveOriginal_ = controller.currentOriginal();
    liveTranslated_ = controller.currentTranslated();
    endResetModel();
    if (linesChanged) {
        emit linesStartedOver();
    }
}

void TranscriptListModel::syncLive() {
    const SessionController& controller = model_.controller();
    const bool live = model_.hasLiveItem();
    const bool textChanged = controller.currentOriginal() != liveOriginal_ ||
                             controller.currentTranslated() != liveTranslated_;
    const int row = storedRowCount();
    if (live && !live_) {
        beginInsertRows(QModelIndex(), row, row);
        live_ = true;
        liveOriginal_ = controller.currentOriginal();
        liveTranslated_ = controller.currentTranslated();
        endInsertRows();
    } else if (!live && live_) {
        beginRemoveRows(QModelIndex(), row, row);
        live_ = false;
        endRemoveRows();
    } else if (live && textChanged) {
        liveOriginal_ = controller.currentOriginal();
        liveTranslated_ = controller.currentTranslated();
        emit dataChanged(index(row), index(row));
    }
}

CardContent TranscriptListModel::content(int row) const {
    if (row >= storedRowCount()) {
        return {QStringLiteral("LIVE"), TranscriptSegment::Channel::meeting,
                QString::fromStdString(liveOriginal_), QString::fromStdString(liveTranslated_),
                true};
    }
    const TranscriptSegment& segment = model_.controller().segments()[rows_[row]];
    return {QString::fromStdString(cardTimeText(segment.timestamp())), segment.channel(),
            QString::fromStdString(segment.original()),
            QString::fromStdString(segment.translated()), false};
}

const std::string& TranscriptListModel::original(int row) const {
    if (row >= storedRowCount()) {
        return live_ ? liveOriginal_ : kNoText;
    }
    return model_.controller().segments()[rows_[row]].original();
}

const std::string& TranscriptListModel::translated(int row) const {
    if (row >= storedRowCount()) {
        return live_ ? liveTranslated_ : kNoText;
    }
    return model_.controller().segments()[rows_[row]].translated();
}

std::string TranscriptListModel::cardId(int row) const {
    if (row >= storedRowCount()) {
        return std::string(kLiveAnchor);
    }
    return model_.controller().segments()[rows_[row]].id().text();
}

int TranscriptListModel::segmentIndex(int row) const {
    return row < storedRowCount() ? rows_[row] : -1;
}

int TranscriptListModel::rowOfSegment(int segmentIndex) const {
    if (segmentIndex < 0) {
        return live_ ? storedRowCount() : -1;
    }
    const auto found = std::lower_bound(rows_.begin(), rows_.end(), segmentIndex);
    return found != rows_.end() && *found == segmentIndex ? static_cast<int>(found - rows_.begin())
                                                          : -1;
}

int TranscriptListModel::rowOf(const std::string& cardId) const {
    if (cardId == kLiveAnchor) {
        return live_ ? storedRowCount() : -1;
    }
    const std::optional<Uuid> id = Uuid::parse(cardId);
    if (!id) {
        return -1;
    }
    const std::vector<TranscriptSegment>& segments = model_.controller().segments();
    // Rows are in segment order; a linear search from the end finds recent lines at once.
    for (int row = storedRowCount() - 1; row >= 0; --row) {
        if (segments[rows_[row]].id() == *id) {
            return row;
        }
    }
    return -1;
}

}  // namespace orvane::history
