#pragma once

#include "key/pictureassets.h"
#include "key/stepid.h"

#include <QString>
#include <QStringView>

#include <span>
#include <vector>

namespace Orvela {

// One answer of a question step: an option button under a picture slot.
struct Choice {
    QStringView optionButton; // Option1..Option3
    QStringView caption;
    QStringView tag;          // "1".."3"
    QStringView pictureSlot;  // Picture1..Picture3
    Asset picture;
};

// A labelled text of a card: which label shows which line.
struct CardText {
    QStringView control;
    QStringView text;
};

// One species of a result step, top to bottom.
struct Card {
    QStringView pictureSlot;
    Asset picture;
    std::span<const CardText> lines;
    CardText commonName;
    CardText scientificName; // caption of the species link
};

struct Step {
    StepId id;
    CardText note; // control is empty when the step has no note
    std::span<const Choice> choices;
    std::span<const Card> cards;
};

// The whole key, read-only, one record per step in the order of StepId.
std::span<const Step> allSteps();
const Step &stepContent(StepId step);

// A control of the step's window that the content fills, with what it gets.
struct FilledControl {
    QStringView control;
    QStringView text = {};
    QStringView tag = {};
    Asset picture = Asset::None;
};

// Every control the step's content fills: its note, choices and cards.
std::vector<FilledControl> filledControls(const Step &step);

// "ORVELA - <site address text> - <step identifier>"
QString windowTitle(const Step &step);

// Texts shared by every step window.
QString creditText();
QString emailLabelText(); // the contact address followed by one blank

} // namespace Orvela
