#include "CorrosionClasses.h"

#include <utility>

double ReferenceOffset(const ReferenceElectrode& electrode)
{
    // Potentials against the standard hydrogen electrode at 25 °C, mV: saturated Cu/CuSO4,
    // Ag/AgCl in saturated and in 1 mol/l KCl, saturated calomel.
    constexpr double kCuCuSO4 = 316;
    switch (electrode.kind) {
    case Electrode::CuCuSO4: return 0;
    case Electrode::AgAgClSaturated: return kCuCuSO4 - 197;
    case Electrode::AgAgCl1M: return kCuCuSO4 - 236;
    case Electrode::Calomel: return kCuCuSO4 - 241;
    case Electrode::Other: return electrode.otherOffset;
    }
    return 0;
}

PotentialThresholds ThresholdsFor(const ReferenceElectrode& electrode)
{
    // The limits against Cu/CuSO4, moved by the electrode's offset against it.
    const double offset = ReferenceOffset(electrode);
    return {-200 + offset, -350 + offset};
}

ThresholdsInForce StandardThresholds(const ReferenceElectrode& electrode)
{
    return {ThresholdsFor(electrode), electrode, ThresholdSource::Standard};
}

ThresholdsInForce EngineerThresholds(const ReferenceElectrode& electrode, double upper, double lower,
                                     ThresholdSource source)
{
    if (upper < lower) std::swap(upper, lower);
    return {{upper, lower}, electrode, source};
}

PotentialClass ClassifyPotential(double mV, const PotentialThresholds& t)
{
    if (mV > t.upper) return PotentialClass::Unlikely;
    if (mV < t.lower) return PotentialClass::Likely;
    return PotentialClass::Uncertain;
}

ResistivityClass ClassifyResistivity(double kOhmCm)
{
    if (kOhmCm > kResistivityBounds[0]) return ResistivityClass::Negligible;
    if (kOhmCm > kResistivityBounds[1]) return ResistivityClass::Low;
    if (kOhmCm > kResistivityBounds[2]) return ResistivityClass::Moderate;
    return ResistivityClass::High;
}

CombinedRisk Combine(PotentialClass potential, ResistivityClass resistivity)
{
    using R = CombinedRisk;
    // Rows: unlikely, uncertain, likely; columns: negligible, low, moderate, high.
    static constexpr R kMatrix[kPotentialClassCount][kResistivityClassCount] = {
        {R::Low, R::Low, R::Low, R::Moderate},
        {R::Low, R::Moderate, R::Moderate, R::High},
        {R::Moderate, R::High, R::High, R::Severe},
    };
    return kMatrix[int(potential)][int(resistivity)];
}
