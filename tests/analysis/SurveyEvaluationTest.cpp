// Each survey's evaluation from its record: electrode offsets against published potentials,
// the converted limits and the thresholds' wording, the temperature note, what a record lacks
// before a report issues, and the older free texts read as an electrode and temperatures.
#include "analysis/SurveyEvaluation.h"

#include "support/RussianLocale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ElectrodeOffset, AgreesWithPublishedPotentialsAgainstTheHydrogenElectrode)
{
    // Potentials of the reference electrodes against the standard hydrogen electrode at 25 °C, mV
    // (tables of reference electrode potentials: saturated Cu/CuSO4 +316, Ag/AgCl in saturated
    // KCl +197, in 1 M KCl +235, saturated calomel +241).
    const struct {
        Electrode electrode;
        double vsShe;
    } published[] = {
        {Electrode::CuCuSO4, 316},
        {Electrode::AgAgClSaturated, 197},
        {Electrode::AgAgCl1M, 235},
        {Electrode::Calomel, 241},
    };
    const double cu = published[0].vsShe;
    for (const auto& e : published) {
        SCOPED_TRACE(int(e.electrode));
        // A reading against an electrode of lower potential reads higher by the difference.
        const double offset = cu - e.vsShe;
        EXPECT_NEAR(ReferenceOffset(e.electrode), offset, 2);
        const PotentialThresholds t = ThresholdsFor(e.electrode);
        EXPECT_NEAR(t.upper, -200 + offset, 2);
        EXPECT_NEAR(t.lower, -350 + offset, 2);
    }
    // Another electrode moves the limits by the offset the engineer typed.
    const PotentialThresholds other = ThresholdsFor(ReferenceElectrode(Electrode::Other, -50));
    EXPECT_EQ(other.upper, -250);
    EXPECT_EQ(other.lower, -400);
}

TEST(ConvertedLimits, NameTheElectrodeAndTheOffsetUsed)
{
    const struct {
        ReferenceElectrode electrode;
        int lang;
        const char* text;
    } cases[] = {
        {Electrode::AgAgClSaturated, 1,
         "Ag/AgCl (sat. KCl), +119 mV from Cu/CuSO4: corrosion unlikely > −81 mV; uncertain; likely < −231 "
         "mV"},
        {Electrode::AgAgClSaturated, 0,
         "Ag/AgCl (насыщ. KCl), +119 мВ от Cu/CuSO4: коррозия маловероятна > −81 мВ; неопределённо; "
         "вероятна < −231 мВ"},
        {Electrode::CuCuSO4, 1, "Cu/CuSO4: corrosion unlikely > −200 mV; uncertain; likely < −350 mV"},
        {Electrode::Calomel, 1,
         "Hg/Hg2Cl2 (sat. KCl), +75 mV from Cu/CuSO4: corrosion unlikely > −125 mV; uncertain; likely < −275 "
         "mV"},
        {ReferenceElectrode(Electrode::Other, -20), 1,
         "other electrode, −20 mV from Cu/CuSO4: corrosion unlikely > −220 mV; uncertain; likely < −370 mV"},
        {ReferenceElectrode(Electrode::Other, 250), 0,
         "другой электрод, +250 мВ от Cu/CuSO4: коррозия маловероятна > +50 мВ; неопределённо; вероятна < "
         "−100 мВ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertedLimitsText(c.electrode, c.lang), QString::fromUtf8(c.text));
    EXPECT_EQ(ElectrodeName(ReferenceElectrode(Electrode::Other, 42), 1),
              QStringLiteral("other, +42 mV from Cu/CuSO4"));
}

TEST(SurveyEvaluation, ComesFromTheRecordAlone)
{
    SurveyRecord r;
    EXPECT_EQ(EvaluationOf(r).values, ThresholdsFor(Electrode::CuCuSO4));
    EXPECT_EQ(EvaluationOf(r).source, ThresholdSource::Standard);
    r.electrode = ReferenceElectrode(Electrode::AgAgCl1M);
    EXPECT_EQ(EvaluationOf(r).values, ThresholdsFor(Electrode::AgAgCl1M));
    // The engineer's values count only while their source says so.
    r.thresholds = {-150, -300};
    EXPECT_EQ(EvaluationOf(r).values, ThresholdsFor(Electrode::AgAgCl1M));
    r.thresholdSource = ThresholdSource::EngineerFromDistribution;
    const ThresholdsInForce own = EvaluationOf(r);
    EXPECT_EQ(own.values, (PotentialThresholds{-150, -300}));
    EXPECT_EQ(own.electrode, ReferenceElectrode(Electrode::AgAgCl1M));
    EXPECT_TRUE(own.setByEngineer());

    // An older text names the electrode until one is picked, and is marked unconfirmed meanwhile.
    SurveyRecord old;
    old.electrodeText = QStringLiteral("нас. каломельный");
    EXPECT_TRUE(ElectrodeUnconfirmed(old));
    EXPECT_EQ(ElectrodeOf(old), ReferenceElectrode(Electrode::Calomel));
    old.electrode = ReferenceElectrode(Electrode::CuCuSO4);
    EXPECT_FALSE(ElectrodeUnconfirmed(old));
    EXPECT_EQ(ElectrodeOf(old), ReferenceElectrode(Electrode::CuCuSO4));
}

TEST(OlderTexts, ElectrodeNamesAndTemperaturesAreReadOnlyWhenUnambiguous)
{
    const struct {
        const char* text;
        std::optional<Electrode> electrode;
    } electrodes[] = {
        {"Cu/CuSO4", Electrode::CuCuSO4},
        {"медно-сульфатный", Electrode::CuCuSO4},
        {"Ag/AgCl sat. KCl", Electrode::AgAgClSaturated},
        {"хлорсеребряный, насыщ.", Electrode::AgAgClSaturated},
        {"Ag/AgCl 1M KCl", Electrode::AgAgCl1M},
        {"Ag/AgCl 0.1M KCl", std::nullopt},
        {"SCE", Electrode::Calomel},
        {"Ag/AgCl", std::nullopt}, // the filling decides, and it is not given
        {"Cu/CuSO4 or SCE", std::nullopt},
        {"lab electrode no. 3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& e : electrodes)
        EXPECT_EQ(GuessElectrode(QString::fromUtf8(e.text)), e.electrode) << e.text;

    const struct {
        const char* text;
        std::optional<double> celsius;
    } temperatures[] = {
        {"18", 18}, {"18,5", 18.5}, {" 18.5 °C ", 18.5},        {"-3 °С", -3}, // Cyrillic С
        {"+7°", 7}, {"−2,5", -2.5}, {"about 20", std::nullopt}, {"", std::nullopt}, {"20-25", std::nullopt},
    };
    for (const auto& t : temperatures)
        EXPECT_EQ(ParseTemperature(QString::fromUtf8(t.text)), t.celsius) << t.text;
}

TEST(TemperatureNote, OutsideTheStandardsRangeByConcreteElseAirTemperature)
{
    const RussianLocale locale;
    const struct {
        std::optional<double> air, concrete;
        const char* note; // English; empty for none
    } cases[] = {
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, 16.7, ""}, // 22.2 - 5.5: still inside
        {std::nullopt, 27.7, ""},
        {std::nullopt, 16.6,
         "The concrete temperature of 16,6 °C lies outside 22.2 ± 5.5 °C: ASTM C876 lets the temperature's "
         "influence on the potentials be neglected only within this range"},
        {std::nullopt, 27.8,
         "The concrete temperature of 27,8 °C lies outside 22.2 ± 5.5 °C: ASTM C876 lets the temperature's "
         "influence on the potentials be neglected only within this range"},
        {35, 20, ""}, // the concrete's temperature counts where it was measured
        {5, std::nullopt,
         "The air temperature of 5,0 °C lies outside 22.2 ± 5.5 °C: ASTM C876 lets the temperature's "
         "influence "
         "on the potentials be neglected only within this range"},
    };
    for (const auto& c : cases) {
        SurveyRecord r;
        r.airTemperature = c.air;
        r.concreteTemperature = c.concrete;
        EXPECT_EQ(TemperatureNote(r, 1), QString::fromUtf8(c.note));
    }
    SurveyRecord cold;
    cold.concreteTemperature = 4;
    EXPECT_EQ(
        TemperatureNote(cold, 0),
        QStringLiteral("Температура бетона 4,0 °C вне 22,2 ± 5,5 °C: ASTM C876 позволяет пренебречь влиянием "
                       "температуры на потенциалы только в этих пределах"));
    cold.airTemperatureText = QStringLiteral("cold, windy");
    EXPECT_EQ(
        TemperatureText(cold, 1),
        QStringLiteral(
            "Air temperature not a number, kept as written: “cold, windy”, concrete temperature 4,0 °C"));
}

TEST(MissingForIssue, NamesWhatTheRecordLacks)
{
    SurveyRecord complete;
    complete.electrode = ReferenceElectrode(Electrode::CuCuSO4);
    complete.concreteTemperature = 12;
    complete.thresholdSource = ThresholdSource::Engineer;
    complete.thresholdReason = QStringLiteral("chloride profile of cores C1-C3");

    const QString electrode = QStringLiteral("the reference electrode, picked from the list");
    const QString reason = QStringLiteral("the reason for the engineer's thresholds");
    const QString temperature = QStringLiteral("the concrete or air temperature as a number");
    const struct {
        const char* what;
        void (*change)(SurveyRecord&);
        SensorKind sensor;
        std::vector<QString> missing;
    } cases[] = {
        {"complete", [](SurveyRecord&) {}, SensorKind::Potential, {}},
        {"air temperature only",
         [](SurveyRecord& r) {
             r.concreteTemperature.reset();
             r.airTemperature = 9;
         },
         SensorKind::Potential,
         {}},
        {"older electrode text",
         [](SurveyRecord& r) {
             r.electrode.reset();
             r.electrodeText = QStringLiteral("CSE");
         },
         SensorKind::Potential,
         {electrode}},
        {"reason blank",
         [](SurveyRecord& r) { r.thresholdReason = QStringLiteral("  "); },
         SensorKind::Potential,
         {reason}},
        {"standard's limits need none",
         [](SurveyRecord& r) {
             r.thresholdReason.clear();
             r.thresholdSource = ThresholdSource::Standard;
         },
         SensorKind::Potential,
         {}},
        {"temperature only as text",
         [](SurveyRecord& r) {
             r.concreteTemperature.reset();
             r.concreteTemperatureText = QStringLiteral("cool");
         },
         SensorKind::Potential,
         {temperature}},
        {"nothing",
         [](SurveyRecord& r) {
             r = {};
             r.thresholdSource = ThresholdSource::EngineerFromDistribution;
         },
         SensorKind::Potential,
         {electrode, reason, temperature}},
        {"resistivity needs no electrode",
         [](SurveyRecord& r) { r = {}; },
         SensorKind::Resistance,
         {temperature}},
    };
    for (const auto& c : cases) {
        SurveyRecord r = complete;
        c.change(r);
        EXPECT_EQ(MissingForIssue(r, c.sensor, 1), c.missing) << c.what;
    }
    EXPECT_EQ(MissingForIssue(SurveyRecord{}, SensorKind::Potential, 0).front(),
              QStringLiteral("электрод сравнения, выбранный из списка"));
}

} // namespace
