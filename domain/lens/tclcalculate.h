#pragma once

#include "lens/lensrecords.h"

#include <array>
#include <functional>

// Computes a rigid gas-permeable lens from a measuring (trial) lens, the
// over-refraction measured over it and the back radii and refractive index
// chosen for the final lens. The caller writes the inputs straight into the
// public records, calls Calculate() and reads FinalLens.
//
// A run changes two of its inputs in place: OverRefraction is transposed to
// minus-cylinder form, and MeasuringLens changes when it is a compensated
// bitoric or front-toric. Write both again before calculating again.
class TCLCalculate
{
public:
    // Result codes of Calculate().
    enum Result : int
    {
        Failed = 0, // an arithmetic fault or a throwing event handler ended the run
        Completed = 1,
    };

    // Events receive the component as sender; a handler that throws ends a
    // running calculation with Failed.
    using NotifyEvent = std::function<void(const TCLCalculate &sender)>;

    // The over-refraction after transposition and vertex correction.
    RefractionRecord CornealRefraction;
    // Back-surface cylinders against the tear film (1.336) and in air (1.0).
    double TearCylMeasuring = 0;
    double TearCylFinal = 0;
    double BackCylMeasuring = 0;
    double BackCylFinal = 0;
    // A lens was found to be a compensated bitoric.
    NotifyEvent OnBTC;
    // A refraction was converted to vertex distance 0.
    NotifyEvent OnHSA0;
    // Inputs R0fl, R0st, RefractiveIndex; the calculation writes the rest.
    LensRecord FinalLens;
    LensRecord MeasuringLens;
    RefractionRecord OverRefraction;

    void StoreCornealRefraction(const RefractionRecord &rec);

    // Clears the result for a new fitting: kind none and the powers, radii and
    // axes 0; index, stabilisation and front-surface fields stay.
    void Reset();

    // Whether the lens is a compensated bitoric ("BT", or "BTX" with its axis
    // exactly 0 or 90); fires OnBTC when it is. Writes the tear-lens cylinder
    // whenever the test applies. Throws LensArithmeticError for a zero radius.
    bool IsCompensatedBitoric(const LensRecord &lens, double &tearLensCylinder);

    // LensOptics::VertexCorrect; fires OnHSA0 after a correction with HSA > 0.
    [[nodiscard]] bool VertexCorrect(const RefractionRecord &input, RefractionRecord &result);

    // Completed or Failed; a run that leaves a field it changed without a
    // finite value has failed. Fields written before a failure keep their new
    // values.
    int Calculate();

private:
    // Set in the back-surface branch when a small cylinder near 90 degrees was
    // dropped into the sphere: the reported sphere goes back to the saved one.
    struct SphereRestore
    {
        bool active = false;
        double sphere = 0;
    };

    void run();
    double tearLensChange() const;
    void backSurface(SphereRestore &restore);
    void frontToric();
    void complete(const SphereRestore &restore);
    // Every number a run may write.
    static constexpr size_t writtenCount = 24;
    std::array<double *, writtenCount> writtenFields();
};
