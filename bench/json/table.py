"""Prints the side-by-side table from the lines of the bench and of the
C++ peers: "<document> <task> <value>", one line per round and figure.
The median of the rounds is shown, and the ratios of quarm to its peer."""

import statistics
import sys

DOCUMENTS = ["canada", "citm_catalog", "twitter"]

ROWS = [
    ("quarm `Value` parse, MB/s", "quarm_value_parse", None),
    ("RapidJSON DOM, full precision", "rapidjson_dom_parse", None),
    ("ratio", "quarm_value_parse", "rapidjson_dom_parse"),
    ("quarm typed parse, MB/s", "quarm_typed_parse", None),
    ("simdjson DOM parse", "simdjson_dom_parse", None),
    ("ratio", "quarm_typed_parse", "simdjson_dom_parse"),
    ("quarm `Value` stringify, MB/s", "quarm_value_stringify", None),
    ("quarm typed stringify, MB/s", "quarm_typed_stringify", None),
    ("RapidJSON Writer", "rapidjson_writer", None),
    ("ratio `Value` / Writer", "quarm_value_stringify", "rapidjson_writer"),
    ("ratio typed / Writer", "quarm_typed_stringify", "rapidjson_writer"),
    ("quarm `Value` from_reader, MB/s", "quarm_value_from_reader", None),
    ("ratio from_reader / from_str", "quarm_value_from_reader", "quarm_value_parse"),
    ("quarm `Value` from_buf_reader (BufReader), MB/s", "quarm_value_from_buf_reader", None),
    ("ratio from_buf_reader / from_str", "quarm_value_from_buf_reader", "quarm_value_parse"),
    ("quarm `Value` memory / file size", "quarm_value_memory", None),
]


def main(paths):
    figures = {}
    for path in paths:
        with open(path) as lines:
            for line in lines:
                document, task, value = line.split()
                figures.setdefault((document, task), []).append(float(value))
    median = {key: statistics.median(values) for key, values in figures.items()}
    print("| | " + " | ".join(DOCUMENTS) + " |")
    print("|---" * (len(DOCUMENTS) + 1) + "|")
    for label, task, against in ROWS:
        cells = []
        for document in DOCUMENTS:
            value = median.get((document, task))
            if against is not None:
                base = median.get((document, against))
                value = None if value is None or not base else value / base
                cells.append("-" if value is None else f"{value:.2f}")
            elif value is None:
                cells.append("-")
            elif task.endswith("memory"):
                cells.append(f"{value:.2f}")
            else:
                cells.append(f"{value:.0f}")
        print(f"| {label} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main(sys.argv[1:])
