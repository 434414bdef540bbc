#pragma once

// Where the upload of a picked image stands: `uploading` with the fraction
// done (0 to 1), or `idle`.
class ImageState {
public:
    static ImageState uploading(float fractionCompleted) { return ImageState(true, fractionCompleted); }
    static ImageState idle() { return ImageState(false, 0.0f); }

    bool isUploading() const { return m_uploading; }
    // The fraction of `uploading`; 0 for `idle`.
    float fractionCompleted() const { return m_fraction; }

    bool operator==(const ImageState &) const = default;

private:
    ImageState(bool uploading, float fraction) : m_uploading(uploading), m_fraction(fraction) {}
    bool m_uploading;
    float m_fraction;
};
