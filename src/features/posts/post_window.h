#pragma once

#include "post.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane {

class ParamsService;

// The windows of days by which a group's posts are shown: step i shows the
// last days[i] days, the step past the last one shows every post.
class PostWindow final {
public:
    struct Next {
        int step = 0;
        int more = 0; // how many more posts that step shows
        bool operator==(const Next&) const = default;
    };

    PostWindow(QList<int> days, QDateTime now);

    // From the server parameter "posts.windowDays", measured back from now.
    static PostWindow of(const ParamsService& params, QDateTime now = QDateTime::currentDateTime());
    static QList<int> daysOf(const ParamsService& params, const QString& key,
                             const QList<int>& fallback);
    // The same reading over the parameter's items in text form.
    static QList<int> daysFrom(const QStringList& items, const QList<int>& fallback);

    const QList<int>& days() const { return m_days; }
    const QDateTime& now() const { return m_now; }
    int lastStep() const { return int(m_days.size()); }

    // None for the last step, which shows everything.
    std::optional<QDateTime> since(int step) const;
    std::vector<Post> visible(const std::vector<Post>& posts, int step) const;
    std::optional<Next> next(const std::vector<Post>& posts, int step) const;
    int stepShowing(const std::vector<Post>& posts, const QString& postId) const;

    QString label(int step) const;
    QString phrase(int step) const;
    static QString last(int days);
    static QString span(int days);

    // The wording of the link at the end of a stepped list.
    QString linkMessage(int step, bool hasNext, bool empty) const;
    QString linkButton(const Next& next) const;

    // When a post was made; none when its "createdAt" does not read.
    static std::optional<QDateTime> createdAt(const Post& post);

private:
    QList<int> m_days;
    QDateTime m_now;
};

// One group's current step, observable.
class PostStep final : public QObject {
    Q_OBJECT
public:
    int value() const { return m_value; }
    void set(int value);
signals:
    void changed(int value);

private:
    int m_value = 0;
};

// Each group's current step for the whole process, shared by its list and reels.
class PostSteps final {
public:
    static PostStep& of(const QString& groupId);
    static void reset(const QString& groupId);
};

} // namespace quorvane
