#pragma once
// Option codes of a tune file turned into the words a page shows. Every
// function is pure: a code in its list gives that list's text, any other code
// (negative ones included) gives "Unknown". Texts are Windows-1252 bytes.
#include <cstdint>
#include <string>

namespace tune::view {

inline constexpr const char* kUnknownText = "Unknown";

// Sensors chosen for a fixed input.
std::string MapSensorTypeText(int32_t code);
std::string CoolantSensorTypeText(int32_t code);
std::string AirTempSensorTypeText(int32_t code);
std::string OilPressureSensorTypeText(int32_t code);
std::string FuelPressureSensorTypeText(int32_t code);

// Idle, engine, fuel and injection.
std::string AdvancedIdleControlText(int32_t code);
std::string IacTypeText(int32_t code);
std::string EcuTypeText(int32_t code);
std::string LoadSensingText(int32_t code);
std::string FuelTypeText(int32_t code);
std::string WidebandSensorTypeText(int32_t code);
std::string WidebandAveragingText(int32_t code);
std::string InjectionTypeText(int32_t code);
std::string TbiSystemTypeText(int32_t code);
std::string InjectorImpedanceText(int32_t code);
std::string MultiportSystemTypeText(int32_t code);
std::string InjectionStrategyText(int32_t code);

// Ignition.
std::string IgnitionTypeText(int32_t code);
std::string CrankTypeText(int32_t code);
std::string SensorEdgeText(int32_t code);
std::string CamTypeText(int32_t code);
std::string IgnitionOutputTypeText(int32_t code);
std::string RevLimiterTypeText(int32_t code);
std::string KnockSensorTypeText(int32_t code);

// System odds and ends.
std::string CanBusTypeText(int32_t code);
std::string TimingRetardTypeText(int32_t code);
std::string TimingRetardAxisText(int32_t code);
std::string DatalogStartMethodText(int32_t code);
std::string DatalogLogTypeText(int32_t code);
std::string AdvancedControlText(int32_t code);
std::string ThrottleBodyTypeText(int32_t code);

// Water/methanol.
std::string WMInjectionModeText(int32_t code);
std::string NozzleSizeText(int32_t code);
std::string WMOutputModeText(int32_t code);

// Transmission.
std::string TransmissionTypeText(int32_t code);
std::string GearRatiosText(int32_t code);
std::string ScaleAxisText(int32_t code);
std::string TccMinimumGearText(int32_t code);

// Nitrous.
std::string GpoTypeText(int32_t code);
std::string NitrousTypeText(int32_t code);
std::string PedalingStrategyText(int32_t code);
std::string StageInputActionText(int32_t code);
std::string RetardAxisUnitsText(int32_t code);
std::string ProgressiveStrategyText(int32_t code);

// Boost.
std::string WastegateTypeText(int32_t code);
std::string BoostModeText(int32_t code);
std::string SolenoidConfigText(int32_t code);
std::string BoostControlMethodText(int32_t code);
std::string BoostSafetyActionText(int32_t code);
std::string SourcePressureTypeText(int32_t code);
std::string ShiftRecognitionText(int32_t code);

// Output channel triggers and PWM.
std::string TriggerActivateText(int32_t code);
std::string TriggerConditionText(int32_t code);
std::string PwmTypeText(int32_t code);
std::string PwmTableUnitsText(int32_t code);
std::string CanBusNumberText(int32_t code);

// Traction and switched inputs.
std::string TractionSystemTypeText(int32_t code);
std::string SwitchedActivateText(int32_t code);
std::string AndOrText(int32_t code);

// One signal type by its exact value; a mask of several types gives "Unknown".
std::string PinTypeText(int32_t type);

// What an Advanced user table adjusts.
std::string TableTypeText(int32_t code);

// The sensor set-up of an input channel, read by the channel's pin type: an
// internal-variable name for INTERNAL, the speed list for the two speed
// inputs, the general sensor list for every other type.
std::string SensorTypeText(int32_t pinType, int32_t code);

}  // namespace tune::view
