// Builds custom-symbol data blocks byte by byte for the tests, independently of the
// library's writer.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform.h"

class CustomBlock {
public:
    struct Pt {
        double x, y;
    };
    struct Item {
        std::string text;
        double x, y, w, h, inkLeft = 0, inkTop = 0;
    };

    explicit CustomBlock(int kept) : kept_(kept) {}

    CustomBlock& Stroke(short shape, double pen, std::vector<Pt> pts, short style = 1,
                        short endShape = 1, short fill = 0, short brace = 0, DWORD colour = 0) {
        end_ += static_cast<short>(pts.size());
        std::vector<BYTE> r(40, 0);
        Put16(r, 0, end_);
        Put16(r, 2, shape);
        PutD(r, 8, pen);
        Put16(r, 16, style);
        Put16(r, 20, endShape);
        Put16(r, 22, fill);
        Put16(r, 24, brace);
        Put32(r, 32, colour);
        strokes_.insert(strokes_.end(), r.begin(), r.end());
        for (Pt p : pts) {
            std::vector<BYTE> q(16, 0);
            PutD(q, 0, p.x);
            PutD(q, 8, p.y);
            points_.insert(points_.end(), q.begin(), q.end());
        }
        ++n_;
        return *this;
    }

    CustomBlock& Text(std::vector<Item> items) {
        itemEnd_ += static_cast<short>(items.size());
        std::vector<BYTE> r(4, 0);
        Put16(r, 0, 10);
        Put16(r, 2, itemEnd_);
        textObjects_.insert(textObjects_.end(), r.begin(), r.end());
        for (const Item& it : items) {
            std::vector<BYTE> q(112, 0);
            PutD(q, 0, it.x);
            PutD(q, 8, it.y);
            Put32(q, 16, static_cast<DWORD>(-14));  // lfHeight
            Put32(q, 32, 400);                      // lfWeight
            std::memcpy(&q[16 + 28], "DejaVu Sans", 11);
            PutD(q, 76, it.w);
            PutD(q, 84, it.h);
            PutD(q, 92, it.inkLeft);
            PutD(q, 100, it.inkTop);
            Put32(q, 108, static_cast<DWORD>(it.text.size()));
            q.insert(q.end(), it.text.begin(), it.text.end());
            items_.insert(items_.end(), q.begin(), q.end());
            ++k_;
        }
        ++t_;
        return *this;
    }

    std::vector<BYTE> Bytes() const {
        std::vector<BYTE> b(20, 0);
        Put32(b, 0, static_cast<DWORD>(kept_));
        Put32(b, 4, 8);
        b[8] = '0';
        b[9] = 'S';
        b[10] = '2';
        Put16(b, 12, static_cast<short>(n_ + t_));
        Put16(b, 14, static_cast<short>(points_.size() / 16));
        Put32(b, 16, static_cast<DWORD>(n_));
        if (n_ > 0) {
            b.insert(b.end(), strokes_.begin(), strokes_.end());
            Append32(b, static_cast<DWORD>(points_.size() / 16));
            b.insert(b.end(), points_.begin(), points_.end());
        }
        Append32(b, static_cast<DWORD>(t_));
        if (t_ > 0) {
            b.insert(b.end(), textObjects_.begin(), textObjects_.end());
            Append32(b, static_cast<DWORD>(k_));
            b.insert(b.end(), items_.begin(), items_.end());
        }
        // The length always counts the point and item counts.
        if (n_ == 0) Append32(b, 0);
        if (t_ == 0) Append32(b, 0);
        return b;
    }

private:
    static void Put16(std::vector<BYTE>& b, size_t at, short v) {
        b[at] = static_cast<BYTE>(v & 0xFF);
        b[at + 1] = static_cast<BYTE>((v >> 8) & 0xFF);
    }
    static void Put32(std::vector<BYTE>& b, size_t at, DWORD v) {
        for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
    }
    static void Append32(std::vector<BYTE>& b, DWORD v) {
        b.resize(b.size() + 4);
        Put32(b, b.size() - 4, v);
    }
    static void PutD(std::vector<BYTE>& b, size_t at, double v) {
        unsigned long long bits = 0;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i) b[at + static_cast<size_t>(i)] = static_cast<BYTE>(bits >> (8 * i));
    }

    int kept_;
    short end_ = 0, itemEnd_ = 0;
    int n_ = 0, t_ = 0, k_ = 0;
    std::vector<BYTE> strokes_, points_, textObjects_, items_;
};
