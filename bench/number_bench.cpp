// SPDX-License-Identifier: MIT
// Throughput of the number handling on a typical operand and on very long
// ones: the numeric test and the conversion are one linear pass, so long
// texts should run at memory speed.

#include <benchmark/benchmark.h>

#include <string>

#include "number/integer_text.h"
#include "number/operand_sum.h"

namespace {

using quanvel::number::isNumeric;
using quanvel::number::sumOfOperandTexts;
using quanvel::number::toInteger;

void runSum(benchmark::State& state, const std::u16string& operand) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(sumOfOperandTexts(operand, u"30"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(operand.size() * sizeof(char16_t)));
}

void typicalOperand(benchmark::State& state) { runSum(state, u"12"); }

void millionDigits(benchmark::State& state) { runSum(state, std::u16string(1'000'000, u'7')); }

void millionCharactersEndingInALetter(benchmark::State& state) {
    std::u16string operand(999'999, u'7');
    operand.push_back(u'x');
    runSum(state, operand);
}

void numericTestOnMillionDigits(benchmark::State& state) {
    const std::u16string operand(1'000'000, u'7');
    for (auto _ : state) {
        benchmark::DoNotOptimize(isNumeric(operand));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2'000'000);
}

void conversionOfMillionDigits(benchmark::State& state) {
    const std::u16string operand(1'000'000, u'7');
    for (auto _ : state) {
        benchmark::DoNotOptimize(toInteger(operand));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2'000'000);
}

}  // namespace

BENCHMARK(typicalOperand);
BENCHMARK(millionDigits);
BENCHMARK(millionCharactersEndingInALetter);
BENCHMARK(numericTestOnMillionDigits);
BENCHMARK(conversionOfMillionDigits);
BENCHMARK_MAIN();
