#pragma once
// The rows of the history list: one per stored line that passes the search, in order, then the
// live line when it is shown. It follows the session incrementally: a new line is one inserted
// row, a changed live line one changed row; only a clear or a new search starts the rows over.
// Once a search is typed each line keeps its lower-cased texts, so a search over a long session
// only compares.
// GUI thread only; the rows read the session's segments, which must not change behind sync().

#include <QAbstractListModel>
#include <optional>
#include <string>
#include <vector>

#include "Orvane/history/CardLook.h"
#include "Orvane/history/HistoryModel.h"

namespace orvane::history {

class TranscriptListModel final : public QAbstractListModel {
    Q_OBJECT

  public:
    enum Role {
        cardIdRole = Qt::UserRole + 1,  // QString: the segment's id text, or kLiveAnchor
        translatedRole,                 // QString
    };

    // `model` outlives this one.
    explicit TranscriptListModel(HistoryModel& model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Qt::DisplayRole gives the original.
    QVariant data(const QModelIndex& index, int role) const override;

    // Follows the session's stored lines and the search.
    void sync();
    // Follows the live line alone; the stored lines must not have changed since sync().
    void syncLive();

    // What row `row` shows.
    CardContent content(int row) const;
    const std::string& original(int row) const;
    const std::string& translated(int row) const;
    std::string cardId(int row) const;
    // The segment index of a stored row; -1 for the live row.
    int segmentIndex(int row) const;
    // The row of a card id, or -1 when it is not shown.
    int rowOf(const std::string& cardId) const;
    // The row of a segment index (-1: the live row), or -1 when it is not shown.
    int rowOfSegment(int segmentIndex) const;
    int storedRowCount() const { return static_cast<int>(rows_.size()); }
    bool hasLiveRow() const { return live_; }

  signals:
    // The stored lines started over (the session was cleared or replaced): segment indices
    // name other lines from now on.
    void linesStartedOver();

  private:
    struct Searchable {
        std::string original;
        std::string translated;
    };
    bool continuesKnownLines(const std::vector<TranscriptSegment>& segments) const;
    // Takes in the lines up to the end of `segments`; their lower-cased texts only while a
    // search is typed (a first open of a long session lower-cases nothing).
    void learn(const std::vector<TranscriptSegment>& segments);
    void learnTexts(const std::vector<TranscriptSegment>& segments);
    // Whether the line passes the search (every line does while none is typed).
    bool matches(std::size_t segment) const;
    void rebuild(bool linesChanged);

    HistoryModel& model_;
    std::size_t knownCount_ = 0;          // segments followed so far
    std::vector<Searchable> searchable_;  // the first segments' lower-cased texts
    std::optional<Uuid> firstKnownId_;
    std::optional<Uuid> lastKnownId_;
    std::vector<int> rows_;  // segment index of each stored row
    std::string query_;
    bool live_ = false;
    std::string liveOriginal_;
    std::string liveTranslated_;
};

}  // namespace orvane::history
