#include "app/records/MoneyPercent.h"

#include <cmath>
#include <vector>

#include "framework/core/LPowerOfTen.h"

namespace {

using Wide = __int128;

constexpr int kMostPlaces = 9;
constexpr double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// value = digits / 10^places
struct Decimal {
    Wide digits = 0;
    int places = 0;
};

// The decimal that was typed for x: the shortest of at most nine places that reads
// back as x; a double no such decimal gives is taken to nine places.
Decimal DecimalOf(double x) {
    if (!std::isfinite(x)) return {};
    if (std::fabs(x) >= 9e18) return {static_cast<Wide>(x), 0};
    int finest = 0;
    for (int k = 0; k <= kMostPlaces && std::fabs(x * kPow10[k]) < 9e18; k++) {
        long long m = std::llround(x * kPow10[k]);
        if (static_cast<double>(m) / kPow10[k] == x) return {m, k};
        finest = k;
    }
    return {std::llround(x * kPow10[finest]), finest};
}

// Checked products: ok turns false for good once one overflows.
Wide Mul(Wide a, Wide b, bool& ok) {
    Wide r = 0;
    if (__builtin_mul_overflow(a, b, &r)) ok = false;
    return r;
}

Wide Add(Wide a, Wide b, bool& ok) {
    Wide r = 0;
    if (__builtin_add_overflow(a, b, &r)) ok = false;
    return r;
}

int64_t Clamp(Wide v) {
    if (v > INT64_MAX) return INT64_MAX;
    if (v < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(v);
}

// Beyond 128 bits: the bound of the result's sign.
int64_t Bound(bool negative) { return negative ? INT64_MIN : INT64_MAX; }

// floor(n / d + 1/2) for d > 0, from the floor and its remainder, which never overflow.
int64_t RoundedQuotient(Wide n, Wide d, bool ok) {
    if (!ok || d <= 0) return Bound(n < 0);
    Wide q = n / d;
    Wide r = n % d;
    if (r < 0) q--, r += d;
    return Clamp(r >= d - r ? q + 1 : q);
}

}  // namespace

void PercentSharesCut(const int64_t* amounts, int count, double percent, int64_t* shares) {
    if (count <= 0) return;
    Decimal p = DecimalOf(percent);
    Wide den = 100 * LPowerOfTen(p.places);
    bool ok = true;
    std::vector<Wide> left(static_cast<size_t>(count));
    Wide whole = 0, cut = 0;
    for (int i = 0; i < count; i++) {
        Wide n = Mul(amounts[i], p.digits, ok);
        shares[i] = Clamp(n / den);
        left[static_cast<size_t>(i)] = n % den;
        whole = Add(whole, n, ok);
        cut += shares[i];
    }
    // Beyond 128 bits each keeps its own cut: the range checks refuse such amounts.
    if (!ok) return;
    // What the parts' cuts lost together, in units: fewer than there are parts.
    Wide lost = whole / den - cut;
    while (lost != 0) {
        int step = lost > 0 ? 1 : -1, most = -1;
        for (int i = 0; i < count; i++) {
            Wide r = left[static_cast<size_t>(i)] * step;
            if (r > 0 && (most < 0 || r > left[static_cast<size_t>(most)] * step)) most = i;
        }
        if (most < 0) break;
        shares[most] += step;
        left[static_cast<size_t>(most)] = 0;
        lost -= step;
    }
}

int64_t PercentShareRounded(int64_t amount, double percent) {
    Decimal p = DecimalOf(percent);
    bool ok = true;
    Wide n = Mul(amount, p.digits, ok);
    if (!ok) return Bound((amount < 0) != (p.digits < 0));
    return RoundedQuotient(n, 100 * LPowerOfTen(p.places), ok);
}

int64_t LineAmountOf(int64_t unit, double quantity, double discount, int power) {
    Decimal q = DecimalOf(quantity);
    Decimal d = DecimalOf(discount);
    if (power > 18) power = 18;
    if (power < -18) power = -18;
    bool ok = true;
    Wide whole = 100 * LPowerOfTen(d.places);
    Wide kept = whole - d.digits;
    Wide n = Mul(Mul(unit, q.digits, ok), kept, ok);
    Wide den = LPowerOfTen(q.places) * whole;
    if (power > 0) den = Mul(den, LPowerOfTen(power), ok);
    if (power < 0) n = Mul(n, LPowerOfTen(-power), ok);
    bool negative = ((unit < 0) != (q.digits < 0)) != (kept < 0);
    if (!ok) return Bound(negative);
    return RoundedQuotient(n, den, ok);
}

void IncludedTaxes(int64_t price, const double* rates, int count, bool compound, int64_t* taxes) {
    Decimal r[8];
    if (count > 8) count = 8;
    int places = 0;
    for (int i = 0; i < count; i++) {
        r[i] = rates[i] > 0 ? DecimalOf(rates[i]) : Decimal{};
        if (r[i].places > places) places = r[i].places;
    }
    Wide scaled[8];
    for (int i = 0; i < count; i++) scaled[i] = r[i].digits * LPowerOfTen(places - r[i].places);
    Wide whole = 100 * LPowerOfTen(places);
    bool ok = true;
    if (!compound) {
        Wide den = whole;
        for (int i = 0; i < count; i++) den = Add(den, scaled[i], ok);
        for (int i = 0; i < count; i++)
            taxes[i] = scaled[i] ? RoundedQuotient(Mul(price, scaled[i], ok), den, ok) : 0;
        return;
    }
    // The net as the fraction num / den, exactly.
    Wide num = price, den = 1;
    for (int i = 0; i < count; i++) {
        if (!scaled[i]) continue;
        num = Mul(num, whole, ok);
        den = Mul(den, whole + scaled[i], ok);
    }
    for (int i = 0; i < count; i++) {
        taxes[i] = 0;
        if (!scaled[i]) continue;
        taxes[i] = RoundedQuotient(Mul(scaled[i], num, ok), Mul(den, whole, ok), ok);
        num = Add(num, Mul(taxes[i], den, ok), ok);
    }
}
