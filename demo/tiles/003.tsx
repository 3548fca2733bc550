<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="003" tilewidth="32" tileheight="15" tilecount="221" columns="0">
 <tileoffset x="0" y="-1"/>
 <tile id="0">
  <image width="32" height="15" source="003/000.png"/>
 </tile>
 <tile id="1">
  <image width="32" height="15" source="003/001.png"/>
 </tile>
 <tile id="2">
  <image width="32" height="15" source="003/002.png"/>
 </tile>
 <tile id="3">
  <image width="32" height="15" source="003/003.png"/>
 </tile>
 <tile id="4">
  <image width="32" height="15" source="003/004.png"/>
 </tile>
 <tile id="5">
  <image width="32" height="15" source="003/005.png"/>
 </tile>
 <tile id="6">
  <image width="32" height="15" source="003/006.png"/>
 </tile>
 <tile id="7">
  <image width="32" height="15" source="003/007.png"/>
 </tile>
 <tile id="8">
  <image width="32" height="15" source="003/008.png"/>
 </tile>
 <tile id="9">
  <image width="32" height="15" source="003/009.png"/>
 </tile>
 <tile id="10">
  <image width="32" height="15" source="003/010.png"/>
 </tile>
 <tile id="11">
  <image width="32" height="15" source="003/011.png"/>
 </tile>
 <tile id="12">
  <image width="32" height="15" source="003/012.png"/>
 </tile>
 <tile id="13">
  <image width="32" height="15" source="003/013.png"/>
 </tile>
 <tile id="14">
  <image width="32" height="15" source="003/014.png"/>
 </tile>
 <tile id="15">
  <image width="32" height="15" source="003/015.png"/>
 </tile>
 <tile id="16">
  <image width="32" height="15" source="003/016.png"/>
 </tile>
 <tile id="17">
  <image width="32" height="15" source="003/017.png"/>
 </tile>
 <tile id="18">
  <image width="32" height="15" source="003/018.png"/>
 </tile>
 <tile id="19">
  <image width="32" height="15" source="003/019.png"/>
 </tile>
 <tile id="20">
  <image width="32" height="15" source="003/020.png"/>
 </tile>
 <tile id="21">
  <image width="32" height="15" source="003/021.png"/>
 </tile>
 <tile id="22">
  <image width="32" height="15" source="003/022.png"/>
 </tile>
 <tile id="23">
  <image width="32" height="15" source="003/023.png"/>
 </tile>
 <tile id="24">
  <image width="32" height="15" source="003/024.png"/>
 </tile>
 <tile id="25">
  <image width="32" height="15" source="003/025.png"/>
 </tile>
 <tile id="26">
  <image width="32" height="15" source="003/026.png"/>
 </tile>
 <tile id="27">
  <image width="32" height="15" source="003/027.png"/>
 </tile>
 <tile id="28">
  <image width="32" height="15" source="003/028.png"/>
 </tile>
 <tile id="29">
  <image width="32" height="15" source="003/029.png"/>
 </tile>
 <tile id="30">
  <image width="32" height="15" source="003/030.png"/>
 </tile>
 <tile id="31">
  <image width="32" height="15" source="003/031.png"/>
 </tile>
 <tile id="32">
  <image width="32" height="15" source="003/032.png"/>
 </tile>
 <tile id="33">
  <image width="32" height="15" source="003/033.png"/>
 </tile>
 <tile id="34">
  <image width="32" height="15" source="003/034.png"/>
 </tile>
 <tile id="35">
  <image width="32" height="15" source="003/035.png"/>
 </tile>
 <tile id="36">
  <image width="32" height="15" source="003/036.png"/>
 </tile>
 <tile id="37">
  <image width="32" height="15" source="003/037.png"/>
 </tile>
 <tile id="38">
  <image width="32" height="15" source="003/038.png"/>
 </tile>
 <tile id="39">
  <image width="32" height="15" source="003/039.png"/>
 </tile>
 <tile id="40">
  <image width="32" height="15" source="003/040.png"/>
 </tile>
 <tile id="41">
  <image width="32" height="15" source="003/041.png"/>
 </tile>
 <tile id="42">
  <image width="32" height="15" source="003/042.png"/>
 </tile>
 <tile id="43">
  <image width="32" height="15" source="003/043.png"/>
 </tile>
 <tile id="44">
  <image width="32" height="15" source="003/044.png"/>
 </tile>
 <tile id="45">
  <image width="32" height="15" source="003/045.png"/>
 </tile>
 <tile id="46">
  <image width="32" height="15" source="003/046.png"/>
 </tile>
 <tile id="47">
  <image width="32" height="15" source="003/047.png"/>
 </tile>
 <tile id="48">
  <image width="32" height="15" source="003/048.png"/>
 </tile>
 <tile id="49">
  <image width="32" height="15" source="003/049.png"/>
 </tile>
 <tile id="50">
  <image width="32" height="15" source="003/050.png"/>
 </tile>
 <tile id="51">
  <image width="32" height="15" source="003/051.png"/>
 </tile>
 <tile id="52">
  <image width="32" height="15" source="003/052.png"/>
 </tile>
 <tile id="53">
  <image width="32" height="15" source="003/053.png"/>
 </tile>
 <tile id="54">
  <image width="32" height="15" source="003/054.png"/>
 </tile>
 <tile id="55">
  <image width="32" height="15" source="003/055.png"/>
 </tile>
 <tile id="56">
  <image width="32" height="15" source="003/056.png"/>
 </tile>
 <tile id="57">
  <image width="32" height="15" source="003/057.png"/>
 </tile>
 <tile id="58">
  <image width="32" height="15" source="003/058.png"/>
 </tile>
 <tile id="59">
  <image width="32" height="15" source="003/059.png"/>
 </tile>
 <tile id="60">
  <image width="32" height="15" source="003/060.png"/>
 </tile>
 <tile id="61">
  <image width="32" height="15" source="003/061.png"/>
 </tile>
 <tile id="62">
  <image width="32" height="15" source="003/062.png"/>
 </tile>
 <tile id="63">
  <image width="32" height="15" source="003/063.png"/>
 </tile>
 <tile id="64">
  <image width="32" height="15" source="003/064.png"/>
 </tile>
 <tile id="65">
  <image width="32" height="15" source="003/065.png"/>
 </tile>
 <tile id="66">
  <image width="32" height="15" source="003/066.png"/>
 </tile>
 <tile id="67">
  <image width="32" height="15" source="003/067.png"/>
 </tile>
 <tile id="68">
  <image width="32" height="15" source="003/068.png"/>
 </tile>
 <tile id="69">
  <image width="32" height="15" source="003/069.png"/>
 </tile>
 <tile id="70">
  <image width="32" height="15" source="003/070.png"/>
 </tile>
 <tile id="71">
  <image width="32" height="15" source="003/071.png"/>
 </tile>
 <tile id="72">
  <image width="32" height="15" source="003/072.png"/>
 </tile>
 <tile id="73">
  <image width="32" height="15" source="003/073.png"/>
 </tile>
 <tile id="74">
  <image width="32" height="15" source="003/074.png"/>
 </tile>
 <tile id="75">
  <image width="32" height="15" source="003/075.png"/>
 </tile>
 <tile id="76">
  <image width="32" height="15" source="003/076.png"/>
 </tile>
 <tile id="77">
  <image width="32" height="15" source="003/077.png"/>
 </tile>
 <tile id="78">
  <image width="32" height="15" source="003/078.png"/>
 </tile>
 <tile id="79">
  <image width="32" height="15" source="003/079.png"/>
 </tile>
 <tile id="80">
  <image width="32" height="15" source="003/080.png"/>
 </tile>
 <tile id="81">
  <image width="32" height="15" source="003/081.png"/>
 </tile>
 <tile id="82">
  <image width="32" height="15" source="003/082.png"/>
 </tile>
 <tile id="83">
  <image width="32" height="15" source="003/083.png"/>
 </tile>
 <tile id="84">
  <image width="32" height="15" source="003/084.png"/>
 </tile>
 <tile id="85">
  <image width="32" height="15" source="003/085.png"/>
 </tile>
 <tile id="86">
  <image width="32" height="15" source="003/086.png"/>
 </tile>
 <tile id="87">
  <image width="32" height="15" source="003/087.png"/>
 </tile>
 <tile id="88">
  <image width="32" height="15" source="003/088.png"/>
 </tile>
 <tile id="89">
  <image width="32" height="15" source="003/089.png"/>
 </tile>
 <tile id="90">
  <image width="32" height="15" source="003/090.png"/>
 </tile>
 <tile id="91">
  <image width="32" height="15" source="003/091.png"/>
 </tile>
 <tile id="92">
  <image width="32" height="15" source="003/092.png"/>
 </tile>
 <tile id="93">
  <image width="32" height="15" source="003/093.png"/>
 </tile>
 <tile id="94">
  <image width="32" height="15" source="003/094.png"/>
 </tile>
 <tile id="95">
  <image width="32" height="15" source="003/095.png"/>
 </tile>
 <tile id="96">
  <image width="32" height="15" source="003/096.png"/>
 </tile>
 <tile id="97">
  <image width="32" height="15" source="003/097.png"/>
 </tile>
 <tile id="98">
  <image width="32" height="15" source="003/098.png"/>
 </tile>
 <tile id="99">
  <image width="32" height="15" source="003/099.png"/>
 </tile>
 <tile id="100">
  <image width="32" height="15" source="003/100.png"/>
 </tile>
 <tile id="101">
  <image width="32" height="15" source="003/101.png"/>
 </tile>
 <tile id="102">
  <image width="32" height="15" source="003/102.png"/>
 </tile>
 <tile id="103">
  <image width="32" height="15" source="003/103.png"/>
 </tile>
 <tile id="104">
  <image width="32" height="15" source="003/104.png"/>
 </tile>
 <tile id="105">
  <image width="32" height="15" source="003/105.png"/>
 </tile>
 <tile id="106">
  <image width="32" height="15" source="003/106.png"/>
 </tile>
 <tile id="107">
  <image width="32" height="15" source="003/107.png"/>
 </tile>
 <tile id="108">
  <image width="32" height="15" source="003/108.png"/>
 </tile>
 <tile id="109">
  <image width="32" height="15" source="003/109.png"/>
 </tile>
 <tile id="110">
  <image width="32" height="15" source="003/110.png"/>
 </tile>
 <tile id="111">
  <image width="32" height="15" source="003/111.png"/>
 </tile>
 <tile id="112">
  <image width="32" height="15" source="003/112.png"/>
 </tile>
 <tile id="113">
  <image width="32" height="15" source="003/113.png"/>
 </tile>
 <tile id="114">
  <image width="32" height="15" source="003/114.png"/>
 </tile>
 <tile id="115">
  <image width="32" height="15" source="003/115.png"/>
 </tile>
 <tile id="116">
  <image width="32" height="15" source="003/116.png"/>
 </tile>
 <tile id="117">
  <image width="32" height="15" source="003/117.png"/>
 </tile>
 <tile id="118">
  <image width="32" height="15" source="003/118.png"/>
 </tile>
 <tile id="119">
  <image width="32" height="15" source="003/119.png"/>
 </tile>
 <tile id="120">
  <image width="32" height="15" source="003/120.png"/>
 </tile>
 <tile id="121">
  <image width="32" height="15" source="003/121.png"/>
 </tile>
 <tile id="122">
  <image width="32" height="15" source="003/122.png"/>
 </tile>
 <tile id="123">
  <image width="32" height="15" source="003/123.png"/>
 </tile>
 <tile id="124">
  <image width="32" height="15" source="003/124.png"/>
 </tile>
 <tile id="125">
  <image width="32" height="15" source="003/125.png"/>
 </tile>
 <tile id="126">
  <image width="32" height="15" source="003/126.png"/>
 </tile>
 <tile id="127">
  <image width="32" height="15" source="003/127.png"/>
 </tile>
 <tile id="128">
  <image width="32" height="15" source="003/128.png"/>
 </tile>
 <tile id="129">
  <image width="32" height="15" source="003/129.png"/>
 </tile>
 <tile id="130">
  <image width="32" height="15" source="003/130.png"/>
 </tile>
 <tile id="131">
  <image width="32" height="15" source="003/131.png"/>
 </tile>
 <tile id="132">
  <image width="32" height="15" source="003/132.png"/>
 </tile>
 <tile id="133">
  <image width="32" height="15" source="003/133.png"/>
 </tile>
 <tile id="134">
  <image width="32" height="15" source="003/134.png"/>
 </tile>
 <tile id="135">
  <image width="32" height="15" source="003/135.png"/>
 </tile>
 <tile id="136">
  <image width="32" height="15" source="003/136.png"/>
 </tile>
 <tile id="137">
  <image width="32" height="15" source="003/137.png"/>
 </tile>
 <tile id="138">
  <image width="32" height="15" source="003/138.png"/>
 </tile>
 <tile id="139">
  <image width="32" height="15" source="003/139.png"/>
 </tile>
 <tile id="140">
  <image width="32" height="15" source="003/140.png"/>
 </tile>
 <tile id="141">
  <image width="32" height="15" source="003/141.png"/>
 </tile>
 <tile id="142">
  <image width="32" height="15" source="003/142.png"/>
 </tile>
 <tile id="143">
  <image width="32" height="15" source="003/143.png"/>
 </tile>
 <tile id="144">
  <image width="32" height="15" source="003/144.png"/>
 </tile>
 <tile id="145">
  <image width="32" height="15" source="003/145.png"/>
 </tile>
 <tile id="146">
  <image width="32" height="15" source="003/146.png"/>
 </tile>
 <tile id="147">
  <image width="32" height="15" source="003/147.png"/>
 </tile>
 <tile id="148">
  <image width="32" height="15" source="003/148.png"/>
 </tile>
 <tile id="149">
  <image width="32" height="15" source="003/149.png"/>
 </tile>
 <tile id="150">
  <image width="32" height="15" source="003/150.png"/>
 </tile>
 <tile id="151">
  <image width="32" height="15" source="003/151.png"/>
 </tile>
 <tile id="152">
  <image width="32" height="15" source="003/152.png"/>
 </tile>
 <tile id="153">
  <image width="32" height="15" source="003/153.png"/>
 </tile>
 <tile id="154">
  <image width="32" height="15" source="003/154.png"/>
 </tile>
 <tile id="155">
  <image width="32" height="15" source="003/155.png"/>
 </tile>
 <tile id="156">
  <image width="32" height="15" source="003/156.png"/>
 </tile>
 <tile id="157">
  <image width="32" height="15" source="003/157.png"/>
 </tile>
 <tile id="158">
  <image width="32" height="15" source="003/158.png"/>
 </tile>
 <tile id="159">
  <image width="32" height="15" source="003/159.png"/>
 </tile>
 <tile id="160">
  <image width="32" height="15" source="003/160.png"/>
 </tile>
 <tile id="161">
  <image width="32" height="15" source="003/161.png"/>
 </tile>
 <tile id="162">
  <image width="32" height="15" source="003/162.png"/>
 </tile>
 <tile id="163">
  <image width="32" height="15" source="003/163.png"/>
 </tile>
 <tile id="164">
  <image width="32" height="15" source="003/164.png"/>
 </tile>
 <tile id="165">
  <image width="32" height="15" source="003/165.png"/>
 </tile>
 <tile id="166">
  <image width="32" height="15" source="003/166.png"/>
 </tile>
 <tile id="167">
  <image width="32" height="15" source="003/167.png"/>
 </tile>
 <tile id="168">
  <image width="32" height="15" source="003/168.png"/>
 </tile>
 <tile id="169">
  <image width="32" height="15" source="003/169.png"/>
 </tile>
 <tile id="170">
  <image width="32" height="15" source="003/170.png"/>
 </tile>
 <tile id="171">
  <image width="32" height="15" source="003/171.png"/>
 </tile>
 <tile id="172">
  <image width="32" height="15" source="003/172.png"/>
 </tile>
 <tile id="173">
  <image width="32" height="15" source="003/173.png"/>
 </tile>
 <tile id="174">
  <image width="32" height="15" source="003/174.png"/>
 </tile>
 <tile id="175">
  <image width="32" height="15" source="003/175.png"/>
 </tile>
 <tile id="176">
  <image width="32" height="15" source="003/176.png"/>
 </tile>
 <tile id="177">
  <image width="32" height="15" source="003/177.png"/>
 </tile>
 <tile id="178">
  <image width="32" height="15" source="003/178.png"/>
 </tile>
 <tile id="179">
  <image width="32" height="15" source="003/179.png"/>
 </tile>
 <tile id="180">
  <image width="32" height="15" source="003/180.png"/>
 </tile>
 <tile id="181">
  <image width="32" height="15" source="003/181.png"/>
 </tile>
 <tile id="182">
  <image width="32" height="15" source="003/182.png"/>
 </tile>
 <tile id="183">
  <image width="32" height="15" source="003/183.png"/>
 </tile>
 <tile id="184">
  <image width="32" height="15" source="003/184.png"/>
 </tile>
 <tile id="185">
  <image width="32" height="15" source="003/185.png"/>
 </tile>
 <tile id="186">
  <image width="32" height="15" source="003/186.png"/>
 </tile>
 <tile id="187">
  <image width="32" height="15" source="003/187.png"/>
 </tile>
 <tile id="188">
  <image width="32" height="15" source="003/188.png"/>
 </tile>
 <tile id="189">
  <image width="32" height="15" source="003/189.png"/>
 </tile>
 <tile id="190">
  <image width="32" height="15" source="003/190.png"/>
 </tile>
 <tile id="191">
  <image width="32" height="15" source="003/191.png"/>
 </tile>
 <tile id="192">
  <image width="32" height="15" source="003/192.png"/>
 </tile>
 <tile id="193">
  <image width="32" height="15" source="003/193.png"/>
 </tile>
 <tile id="194">
  <image width="32" height="15" source="003/194.png"/>
 </tile>
 <tile id="195">
  <image width="32" height="15" source="003/195.png"/>
 </tile>
 <tile id="196">
  <image width="32" height="15" source="003/196.png"/>
 </tile>
 <tile id="197">
  <image width="32" height="15" source="003/197.png"/>
 </tile>
 <tile id="198">
  <image width="32" height="15" source="003/198.png"/>
 </tile>
 <tile id="199">
  <image width="32" height="15" source="003/199.png"/>
 </tile>
 <tile id="200">
  <image width="32" height="15" source="003/200.png"/>
 </tile>
 <tile id="201">
  <image width="32" height="15" source="003/201.png"/>
 </tile>
 <tile id="202">
  <image width="32" height="15" source="003/202.png"/>
 </tile>
 <tile id="203">
  <image width="32" height="15" source="003/203.png"/>
 </tile>
 <tile id="204">
  <image width="32" height="15" source="003/204.png"/>
 </tile>
 <tile id="205">
  <image width="32" height="15" source="003/205.png"/>
 </tile>
 <tile id="206">
  <image width="32" height="15" source="003/206.png"/>
 </tile>
 <tile id="207">
  <image width="32" height="15" source="003/207.png"/>
 </tile>
 <tile id="208">
  <image width="32" height="15" source="003/208.png"/>
 </tile>
 <tile id="209">
  <image width="32" height="15" source="003/209.png"/>
 </tile>
 <tile id="210">
  <image width="32" height="15" source="003/210.png"/>
 </tile>
 <tile id="211">
  <image width="32" height="15" source="003/211.png"/>
 </tile>
 <tile id="212">
  <image width="32" height="15" source="003/212.png"/>
 </tile>
 <tile id="213">
  <image width="32" height="15" source="003/213.png"/>
 </tile>
 <tile id="214">
  <image width="32" height="15" source="003/214.png"/>
 </tile>
 <tile id="215">
  <image width="32" height="15" source="003/215.png"/>
 </tile>
 <tile id="216">
  <image width="32" height="15" source="003/216.png"/>
 </tile>
 <tile id="217">
  <image width="32" height="15" source="003/217.png"/>
 </tile>
 <tile id="218">
  <image width="32" height="15" source="003/218.png"/>
 </tile>
 <tile id="219">
  <image width="32" height="15" source="003/219.png"/>
 </tile>
 <tile id="220">
  <image width="32" height="15" source="003/220.png"/>
 </tile>
</tileset>
