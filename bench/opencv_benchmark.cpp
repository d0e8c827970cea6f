// The peer: OpenCV's saturating add on the same 24-bit frames as AddLayer.
#include <opencv2/core.hpp>

#include "bench_util.h"

namespace shinestroke::bench {

// Each frame size gets one case, so this peer lines up with AddLayer's cases of the same size
// name.
void RegisterOpenCvBenchmarks() {
  for (const FrameSize& size : kFrameSizes) {
    Register("OpenCvAdd", size.name, [=](benchmark::State& state) {
      Layer target = RandomLayer(size.width, size.height, 1);
      const Layer second = RandomLayer(size.width, size.height, 2);
      // The Mat wraps the layer's own rows with the layer's stride as its step, so no pixels are
      // copied and any padding at row ends is stepped over; adding into a itself makes each pass
      // add onto the last result.
      cv::Mat a(size.height, size.width, CV_8UC3, target.Row(0), target.Stride());
      // The const_cast only fits the Mat constructor's pointer type; b is only ever read by the
      // add.
      const cv::Mat b(size.height, size.width, CV_8UC3, const_cast<std::uint8_t*>(second.Row(0)),
                      second.Stride());
      for (auto _ : state) {
        cv::add(a, b, a);
        benchmark::DoNotOptimize(a.data);
        benchmark::ClobberMemory();
      }
      // The byte count is three bytes per pixel of one frame per pass, so the second input's reads
      // are not counted.
      state.SetBytesProcessed(state.iterations() * 3LL * size.width * size.height);
    });
  }
}

}  // namespace shinestroke::bench
