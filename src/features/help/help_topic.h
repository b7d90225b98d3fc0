#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace quorvane {

// What one information button shows of the help document: a tab and, in
// order, the titles of its sections. The screens place their buttons from
// these, so the document and the buttons are checked against each other.
struct HelpTopic {
    QString title;
    QString tab;
    QStringList sections;
    QString key; // control key of the button, when the screen names one

    static const HelpTopic& voturi();          // the votes page
    static const HelpTopic& votul();           // a decision's page
    static const HelpTopic& propunerea();      // the proposal composer
    static const HelpTopic& propuneri();       // the proposals menu
    static const HelpTopic& evenimente();      // a group's events
    static const HelpTopic& topicuri();        // a group's topics
    static const HelpTopic& despreSupergrup(); // the supergroup screen
    static const HelpTopic& componentaSupergrupului();
    static const HelpTopic& membriNoi();
    static const HelpTopic& setarileMeleInGrup();
    static const HelpTopic& locatiaTa();
    static const HelpTopic& setariLiderDeGrup();
    static const HelpTopic& calendarul();

    static const std::vector<HelpTopic>& all();
};

} // namespace quorvane
