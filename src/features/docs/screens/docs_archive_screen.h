#pragma once

#include "features/docs/doc_tree.h"
#include "features/docs/docs_copy.h"
#include "ui/kit/info_button.h"
#include "ui/kit/reload_queue.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <optional>

namespace quorvane {

class DocsService;
class KeyedRows;
class Router;
class ScreenFrame;

// One archived topic: its name, when it last changed, how many documents it
// holds; a tap opens its topic screen. Keyed "topic-" and the topic's id.
class DocsArchiveRow final : public QAbstractButton {
    Q_OBJECT
public:
    explicit DocsArchiveRow(const DocTopic& topic, QWidget* parent = nullptr);
    void show(const DocTopic& topic);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DocTopic m_topic;
};

// A group's archived topics, loaded when the screen starts and again each
// time a page above it closes.
class DocsArchiveScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    DocsArchiveScreen(DocsService& docs, QString groupId, QWidget* parent = nullptr);

    ScreenFrame* frame() const { return m_frame; }
    KeyedRows* rows() const { return m_rows; }

protected:
    void refreshOnReturn() override;

private:
    QCoro::Task<> load();
    void shown();

    DocsService& m_docs;
    QString m_groupId;
    ScreenFrame* m_frame = nullptr;
    KeyedRows* m_rows = nullptr;
    ScreenLoader<DocTopics> m_loader{*this, [this] { shown(); }};
    ReloadQueue m_reloads;
};

// The tree's information sheet: how the tree works, then the user's data in
// the group's documents (and what this device holds, after a sync).
QList<InfoView> docsTreeInfo(const DocGroup& group, const std::optional<DocsCopyResult>& summary);

void registerDocsArchiveRoute(Router& router);

} // namespace quorvane
