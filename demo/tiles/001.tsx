<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="001" tilewidth="32" tileheight="15" tilecount="464" columns="0">
 <tileoffset x="0" y="-1"/>
 <tile id="0">
  <image width="32" height="15" source="001/000.png"/>
 </tile>
 <tile id="1">
  <image width="32" height="15" source="001/001.png"/>
 </tile>
 <tile id="2">
  <image width="32" height="15" source="001/002.png"/>
 </tile>
 <tile id="3">
  <image width="32" height="15" source="001/003.png"/>
 </tile>
 <tile id="4">
  <image width="32" height="15" source="001/004.png"/>
 </tile>
 <tile id="5">
  <image width="32" height="15" source="001/005.png"/>
 </tile>
 <tile id="6">
  <image width="32" height="15" source="001/006.png"/>
 </tile>
 <tile id="7">
  <image width="32" height="15" source="001/007.png"/>
 </tile>
 <tile id="8">
  <image width="32" height="15" source="001/008.png"/>
 </tile>
 <tile id="9">
  <image width="32" height="15" source="001/009.png"/>
 </tile>
 <tile id="10">
  <image width="32" height="15" source="001/010.png"/>
 </tile>
 <tile id="11">
  <image width="32" height="15" source="001/011.png"/>
 </tile>
 <tile id="12">
  <image width="32" height="15" source="001/012.png"/>
 </tile>
 <tile id="13">
  <image width="32" height="15" source="001/013.png"/>
 </tile>
 <tile id="14">
  <image width="32" height="15" source="001/014.png"/>
 </tile>
 <tile id="15">
  <image width="32" height="15" source="001/015.png"/>
 </tile>
 <tile id="16">
  <image width="32" height="15" source="001/016.png"/>
 </tile>
 <tile id="17">
  <image width="32" height="15" source="001/017.png"/>
 </tile>
 <tile id="18">
  <image width="32" height="15" source="001/018.png"/>
 </tile>
 <tile id="19">
  <image width="32" height="15" source="001/019.png"/>
 </tile>
 <tile id="20">
  <image width="32" height="15" source="001/020.png"/>
 </tile>
 <tile id="21">
  <image width="32" height="15" source="001/021.png"/>
 </tile>
 <tile id="22">
  <image width="32" height="15" source="001/022.png"/>
 </tile>
 <tile id="23">
  <image width="32" height="15" source="001/023.png"/>
 </tile>
 <tile id="24">
  <image width="32" height="15" source="001/024.png"/>
 </tile>
 <tile id="25">
  <image width="32" height="15" source="001/025.png"/>
 </tile>
 <tile id="26">
  <image width="32" height="15" source="001/026.png"/>
 </tile>
 <tile id="27">
  <image width="32" height="15" source="001/027.png"/>
 </tile>
 <tile id="28">
  <image width="32" height="15" source="001/028.png"/>
 </tile>
 <tile id="29">
  <image width="32" height="15" source="001/029.png"/>
 </tile>
 <tile id="30">
  <image width="32" height="15" source="001/030.png"/>
 </tile>
 <tile id="31">
  <image width="32" height="15" source="001/031.png"/>
 </tile>
 <tile id="32">
  <image width="32" height="15" source="001/032.png"/>
 </tile>
 <tile id="33">
  <image width="32" height="15" source="001/033.png"/>
 </tile>
 <tile id="34">
  <image width="32" height="15" source="001/034.png"/>
 </tile>
 <tile id="35">
  <image width="32" height="15" source="001/035.png"/>
 </tile>
 <tile id="36">
  <image width="32" height="15" source="001/036.png"/>
 </tile>
 <tile id="37">
  <image width="32" height="15" source="001/037.png"/>
 </tile>
 <tile id="38">
  <image width="32" height="15" source="001/038.png"/>
 </tile>
 <tile id="39">
  <image width="32" height="15" source="001/039.png"/>
 </tile>
 <tile id="40">
  <image width="32" height="15" source="001/040.png"/>
 </tile>
 <tile id="41">
  <image width="32" height="15" source="001/041.png"/>
 </tile>
 <tile id="42">
  <image width="32" height="15" source="001/042.png"/>
 </tile>
 <tile id="43">
  <image width="32" height="15" source="001/043.png"/>
 </tile>
 <tile id="44">
  <image width="32" height="15" source="001/044.png"/>
 </tile>
 <tile id="45">
  <image width="32" height="15" source="001/045.png"/>
 </tile>
 <tile id="46">
  <image width="32" height="15" source="001/046.png"/>
 </tile>
 <tile id="47">
  <image width="32" height="15" source="001/047.png"/>
 </tile>
 <tile id="48">
  <image width="32" height="15" source="001/048.png"/>
 </tile>
 <tile id="49">
  <image width="32" height="15" source="001/049.png"/>
 </tile>
 <tile id="50">
  <image width="32" height="15" source="001/050.png"/>
 </tile>
 <tile id="51">
  <image width="32" height="15" source="001/051.png"/>
 </tile>
 <tile id="52">
  <image width="32" height="15" source="001/052.png"/>
 </tile>
 <tile id="53">
  <image width="32" height="15" source="001/053.png"/>
 </tile>
 <tile id="54">
  <image width="32" height="15" source="001/054.png"/>
 </tile>
 <tile id="55">
  <image width="32" height="15" source="001/055.png"/>
 </tile>
 <tile id="56">
  <image width="32" height="15" source="001/056.png"/>
 </tile>
 <tile id="57">
  <image width="32" height="15" source="001/057.png"/>
 </tile>
 <tile id="58">
  <image width="32" height="15" source="001/058.png"/>
 </tile>
 <tile id="59">
  <image width="32" height="15" source="001/059.png"/>
 </tile>
 <tile id="60">
  <image width="32" height="15" source="001/060.png"/>
 </tile>
 <tile id="61">
  <image width="32" height="15" source="001/061.png"/>
 </tile>
 <tile id="62">
  <image width="32" height="15" source="001/062.png"/>
 </tile>
 <tile id="63">
  <image width="32" height="15" source="001/063.png"/>
 </tile>
 <tile id="64">
  <image width="32" height="15" source="001/064.png"/>
 </tile>
 <tile id="65">
  <image width="32" height="15" source="001/065.png"/>
 </tile>
 <tile id="66">
  <image width="32" height="15" source="001/066.png"/>
 </tile>
 <tile id="67">
  <image width="32" height="15" source="001/067.png"/>
 </tile>
 <tile id="68">
  <image width="32" height="15" source="001/068.png"/>
 </tile>
 <tile id="69">
  <image width="32" height="15" source="001/069.png"/>
 </tile>
 <tile id="70">
  <image width="32" height="15" source="001/070.png"/>
 </tile>
 <tile id="71">
  <image width="32" height="15" source="001/071.png"/>
 </tile>
 <tile id="72">
  <image width="32" height="15" source="001/072.png"/>
 </tile>
 <tile id="73">
  <image width="32" height="15" source="001/073.png"/>
 </tile>
 <tile id="74">
  <image width="32" height="15" source="001/074.png"/>
 </tile>
 <tile id="75">
  <image width="32" height="15" source="001/075.png"/>
 </tile>
 <tile id="76">
  <image width="32" height="15" source="001/076.png"/>
 </tile>
 <tile id="77">
  <image width="32" height="15" source="001/077.png"/>
 </tile>
 <tile id="78">
  <image width="32" height="15" source="001/078.png"/>
 </tile>
 <tile id="79">
  <image width="32" height="15" source="001/079.png"/>
 </tile>
 <tile id="80">
  <image width="32" height="15" source="001/080.png"/>
 </tile>
 <tile id="81">
  <image width="32" height="15" source="001/081.png"/>
 </tile>
 <tile id="82">
  <image width="32" height="15" source="001/082.png"/>
 </tile>
 <tile id="83">
  <image width="32" height="15" source="001/083.png"/>
 </tile>
 <tile id="84">
  <image width="32" height="15" source="001/084.png"/>
 </tile>
 <tile id="85">
  <image width="32" height="15" source="001/085.png"/>
 </tile>
 <tile id="86">
  <image width="32" height="15" source="001/086.png"/>
 </tile>
 <tile id="87">
  <image width="32" height="15" source="001/087.png"/>
 </tile>
 <tile id="88">
  <image width="32" height="15" source="001/088.png"/>
 </tile>
 <tile id="89">
  <image width="32" height="15" source="001/089.png"/>
 </tile>
 <tile id="90">
  <image width="32" height="15" source="001/090.png"/>
 </tile>
 <tile id="91">
  <image width="32" height="15" source="001/091.png"/>
 </tile>
 <tile id="92">
  <image width="32" height="15" source="001/092.png"/>
 </tile>
 <tile id="93">
  <image width="32" height="15" source="001/093.png"/>
 </tile>
 <tile id="94">
  <image width="32" height="15" source="001/094.png"/>
 </tile>
 <tile id="95">
  <image width="32" height="15" source="001/095.png"/>
 </tile>
 <tile id="96">
  <image width="32" height="15" source="001/096.png"/>
 </tile>
 <tile id="97">
  <image width="32" height="15" source="001/097.png"/>
 </tile>
 <tile id="98">
  <image width="32" height="15" source="001/098.png"/>
 </tile>
 <tile id="99">
  <image width="32" height="15" source="001/099.png"/>
 </tile>
 <tile id="100">
  <image width="32" height="15" source="001/100.png"/>
 </tile>
 <tile id="101">
  <image width="32" height="15" source="001/101.png"/>
 </tile>
 <tile id="102">
  <image width="32" height="15" source="001/102.png"/>
 </tile>
 <tile id="103">
  <image width="32" height="15" source="001/103.png"/>
 </tile>
 <tile id="104">
  <image width="32" height="15" source="001/104.png"/>
 </tile>
 <tile id="105">
  <image width="32" height="15" source="001/105.png"/>
 </tile>
 <tile id="106">
  <image width="32" height="15" source="001/106.png"/>
 </tile>
 <tile id="107">
  <image width="32" height="15" source="001/107.png"/>
 </tile>
 <tile id="108">
  <image width="32" height="15" source="001/108.png"/>
 </tile>
 <tile id="109">
  <image width="32" height="15" source="001/109.png"/>
 </tile>
 <tile id="110">
  <image width="32" height="15" source="001/110.png"/>
 </tile>
 <tile id="111">
  <image width="32" height="15" source="001/111.png"/>
 </tile>
 <tile id="112">
  <image width="32" height="15" source="001/112.png"/>
 </tile>
 <tile id="113">
  <image width="32" height="15" source="001/113.png"/>
 </tile>
 <tile id="114">
  <image width="32" height="15" source="001/114.png"/>
 </tile>
 <tile id="115">
  <image width="32" height="15" source="001/115.png"/>
 </tile>
 <tile id="116">
  <image width="32" height="15" source="001/116.png"/>
 </tile>
 <tile id="117">
  <image width="32" height="15" source="001/117.png"/>
 </tile>
 <tile id="118">
  <image width="32" height="15" source="001/118.png"/>
 </tile>
 <tile id="119">
  <image width="32" height="15" source="001/119.png"/>
 </tile>
 <tile id="120">
  <image width="32" height="15" source="001/120.png"/>
 </tile>
 <tile id="121">
  <image width="32" height="15" source="001/121.png"/>
 </tile>
 <tile id="122">
  <image width="32" height="15" source="001/122.png"/>
 </tile>
 <tile id="123">
  <image width="32" height="15" source="001/123.png"/>
 </tile>
 <tile id="124">
  <image width="32" height="15" source="001/124.png"/>
 </tile>
 <tile id="125">
  <image width="32" height="15" source="001/125.png"/>
 </tile>
 <tile id="126">
  <image width="32" height="15" source="001/126.png"/>
 </tile>
 <tile id="127">
  <image width="32" height="15" source="001/127.png"/>
 </tile>
 <tile id="128">
  <image width="32" height="15" source="001/128.png"/>
 </tile>
 <tile id="129">
  <image width="32" height="15" source="001/129.png"/>
 </tile>
 <tile id="130">
  <image width="32" height="15" source="001/130.png"/>
 </tile>
 <tile id="131">
  <image width="32" height="15" source="001/131.png"/>
 </tile>
 <tile id="132">
  <image width="32" height="15" source="001/132.png"/>
 </tile>
 <tile id="133">
  <image width="32" height="15" source="001/133.png"/>
 </tile>
 <tile id="134">
  <image width="32" height="15" source="001/134.png"/>
 </tile>
 <tile id="135">
  <image width="32" height="15" source="001/135.png"/>
 </tile>
 <tile id="136">
  <image width="32" height="15" source="001/136.png"/>
 </tile>
 <tile id="137">
  <image width="32" height="15" source="001/137.png"/>
 </tile>
 <tile id="138">
  <image width="32" height="15" source="001/138.png"/>
 </tile>
 <tile id="139">
  <image width="32" height="15" source="001/139.png"/>
 </tile>
 <tile id="140">
  <image width="32" height="15" source="001/140.png"/>
 </tile>
 <tile id="141">
  <image width="32" height="15" source="001/141.png"/>
 </tile>
 <tile id="142">
  <image width="32" height="15" source="001/142.png"/>
 </tile>
 <tile id="143">
  <image width="32" height="15" source="001/143.png"/>
 </tile>
 <tile id="144">
  <image width="32" height="15" source="001/144.png"/>
 </tile>
 <tile id="145">
  <image width="32" height="15" source="001/145.png"/>
 </tile>
 <tile id="146">
  <image width="32" height="15" source="001/146.png"/>
 </tile>
 <tile id="147">
  <image width="32" height="15" source="001/147.png"/>
 </tile>
 <tile id="148">
  <image width="32" height="15" source="001/148.png"/>
 </tile>
 <tile id="149">
  <image width="32" height="15" source="001/149.png"/>
 </tile>
 <tile id="150">
  <image width="32" height="15" source="001/150.png"/>
 </tile>
 <tile id="151">
  <image width="32" height="15" source="001/151.png"/>
 </tile>
 <tile id="152">
  <image width="32" height="15" source="001/152.png"/>
 </tile>
 <tile id="153">
  <image width="32" height="15" source="001/153.png"/>
 </tile>
 <tile id="154">
  <image width="32" height="15" source="001/154.png"/>
 </tile>
 <tile id="155">
  <image width="32" height="15" source="001/155.png"/>
 </tile>
 <tile id="156">
  <image width="32" height="15" source="001/156.png"/>
 </tile>
 <tile id="157">
  <image width="32" height="15" source="001/157.png"/>
 </tile>
 <tile id="158">
  <image width="32" height="15" source="001/158.png"/>
 </tile>
 <tile id="159">
  <image width="32" height="15" source="001/159.png"/>
 </tile>
 <tile id="160">
  <image width="32" height="15" source="001/160.png"/>
 </tile>
 <tile id="161">
  <image width="32" height="15" source="001/161.png"/>
 </tile>
 <tile id="162">
  <image width="32" height="15" source="001/162.png"/>
 </tile>
 <tile id="163">
  <image width="32" height="15" source="001/163.png"/>
 </tile>
 <tile id="164">
  <image width="32" height="15" source="001/164.png"/>
 </tile>
 <tile id="165">
  <image width="32" height="15" source="001/165.png"/>
 </tile>
 <tile id="166">
  <image width="32" height="15" source="001/166.png"/>
 </tile>
 <tile id="167">
  <image width="32" height="15" source="001/167.png"/>
 </tile>
 <tile id="168">
  <image width="32" height="15" source="001/168.png"/>
 </tile>
 <tile id="169">
  <image width="32" height="15" source="001/169.png"/>
 </tile>
 <tile id="170">
  <image width="32" height="15" source="001/170.png"/>
 </tile>
 <tile id="171">
  <image width="32" height="15" source="001/171.png"/>
 </tile>
 <tile id="172">
  <image width="32" height="15" source="001/172.png"/>
 </tile>
 <tile id="173">
  <image width="32" height="15" source="001/173.png"/>
 </tile>
 <tile id="174">
  <image width="32" height="15" source="001/174.png"/>
 </tile>
 <tile id="175">
  <image width="32" height="15" source="001/175.png"/>
 </tile>
 <tile id="176">
  <image width="32" height="15" source="001/176.png"/>
 </tile>
 <tile id="177">
  <image width="32" height="15" source="001/177.png"/>
 </tile>
 <tile id="178">
  <image width="32" height="15" source="001/178.png"/>
 </tile>
 <tile id="179">
  <image width="32" height="15" source="001/179.png"/>
 </tile>
 <tile id="180">
  <image width="32" height="15" source="001/180.png"/>
 </tile>
 <tile id="181">
  <image width="32" height="15" source="001/181.png"/>
 </tile>
 <tile id="182">
  <image width="32" height="15" source="001/182.png"/>
 </tile>
 <tile id="183">
  <image width="32" height="15" source="001/183.png"/>
 </tile>
 <tile id="184">
  <image width="32" height="15" source="001/184.png"/>
 </tile>
 <tile id="185">
  <image width="32" height="15" source="001/185.png"/>
 </tile>
 <tile id="186">
  <image width="32" height="15" source="001/186.png"/>
 </tile>
 <tile id="187">
  <image width="32" height="15" source="001/187.png"/>
 </tile>
 <tile id="188">
  <image width="32" height="15" source="001/188.png"/>
 </tile>
 <tile id="189">
  <image width="32" height="15" source="001/189.png"/>
 </tile>
 <tile id="190">
  <image width="32" height="15" source="001/190.png"/>
 </tile>
 <tile id="191">
  <image width="32" height="15" source="001/191.png"/>
 </tile>
 <tile id="192">
  <image width="32" height="15" source="001/192.png"/>
 </tile>
 <tile id="193">
  <image width="32" height="15" source="001/193.png"/>
 </tile>
 <tile id="194">
  <image width="32" height="15" source="001/194.png"/>
 </tile>
 <tile id="195">
  <image width="32" height="15" source="001/195.png"/>
 </tile>
 <tile id="196">
  <image width="32" height="15" source="001/196.png"/>
 </tile>
 <tile id="197">
  <image width="32" height="15" source="001/197.png"/>
 </tile>
 <tile id="198">
  <image width="32" height="15" source="001/198.png"/>
 </tile>
 <tile id="199">
  <image width="32" height="15" source="001/199.png"/>
 </tile>
 <tile id="200">
  <image width="32" height="15" source="001/200.png"/>
 </tile>
 <tile id="201">
  <image width="32" height="15" source="001/201.png"/>
 </tile>
 <tile id="202">
  <image width="32" height="15" source="001/202.png"/>
 </tile>
 <tile id="203">
  <image width="32" height="15" source="001/203.png"/>
 </tile>
 <tile id="204">
  <image width="32" height="15" source="001/204.png"/>
 </tile>
 <tile id="205">
  <image width="32" height="15" source="001/205.png"/>
 </tile>
 <tile id="206">
  <image width="32" height="15" source="001/206.png"/>
 </tile>
 <tile id="207">
  <image width="32" height="15" source="001/207.png"/>
 </tile>
 <tile id="208">
  <image width="32" height="15" source="001/208.png"/>
 </tile>
 <tile id="209">
  <image width="32" height="15" source="001/209.png"/>
 </tile>
 <tile id="210">
  <image width="32" height="15" source="001/210.png"/>
 </tile>
 <tile id="211">
  <image width="32" height="15" source="001/211.png"/>
 </tile>
 <tile id="212">
  <image width="32" height="15" source="001/212.png"/>
 </tile>
 <tile id="213">
  <image width="32" height="15" source="001/213.png"/>
 </tile>
 <tile id="214">
  <image width="32" height="15" source="001/214.png"/>
 </tile>
 <tile id="215">
  <image width="32" height="15" source="001/215.png"/>
 </tile>
 <tile id="216">
  <image width="32" height="15" source="001/216.png"/>
 </tile>
 <tile id="217">
  <image width="32" height="15" source="001/217.png"/>
 </tile>
 <tile id="218">
  <image width="32" height="15" source="001/218.png"/>
 </tile>
 <tile id="219">
  <image width="32" height="15" source="001/219.png"/>
 </tile>
 <tile id="220">
  <image width="32" height="15" source="001/220.png"/>
 </tile>
 <tile id="221">
  <image width="32" height="15" source="001/221.png"/>
 </tile>
 <tile id="222">
  <image width="32" height="15" source="001/222.png"/>
 </tile>
 <tile id="223">
  <image width="32" height="15" source="001/223.png"/>
 </tile>
 <tile id="224">
  <image width="32" height="15" source="001/224.png"/>
 </tile>
 <tile id="225">
  <image width="32" height="15" source="001/225.png"/>
 </tile>
 <tile id="226">
  <image width="32" height="15" source="001/226.png"/>
 </tile>
 <tile id="227">
  <image width="32" height="15" source="001/227.png"/>
 </tile>
 <tile id="228">
  <image width="32" height="15" source="001/228.png"/>
 </tile>
 <tile id="229">
  <image width="32" height="15" source="001/229.png"/>
 </tile>
 <tile id="230">
  <image width="32" height="15" source="001/230.png"/>
 </tile>
 <tile id="231">
  <image width="32" height="15" source="001/231.png"/>
 </tile>
 <tile id="232">
  <image width="32" height="15" source="001/232.png"/>
 </tile>
 <tile id="233">
  <image width="32" height="15" source="001/233.png"/>
 </tile>
 <tile id="234">
  <image width="32" height="15" source="001/234.png"/>
 </tile>
 <tile id="235">
  <image width="32" height="15" source="001/235.png"/>
 </tile>
 <tile id="236">
  <image width="32" height="15" source="001/236.png"/>
 </tile>
 <tile id="237">
  <image width="32" height="15" source="001/237.png"/>
 </tile>
 <tile id="238">
  <image width="32" height="15" source="001/238.png"/>
 </tile>
 <tile id="239">
  <image width="32" height="15" source="001/239.png"/>
 </tile>
 <tile id="240">
  <image width="32" height="15" source="001/240.png"/>
 </tile>
 <tile id="241">
  <image width="32" height="15" source="001/241.png"/>
 </tile>
 <tile id="242">
  <image width="32" height="15" source="001/242.png"/>
 </tile>
 <tile id="243">
  <image width="32" height="15" source="001/243.png"/>
 </tile>
 <tile id="244">
  <image width="32" height="15" source="001/244.png"/>
 </tile>
 <tile id="245">
  <image width="32" height="15" source="001/245.png"/>
 </tile>
 <tile id="246">
  <image width="32" height="15" source="001/246.png"/>
 </tile>
 <tile id="247">
  <image width="32" height="15" source="001/247.png"/>
 </tile>
 <tile id="248">
  <image width="32" height="15" source="001/248.png"/>
 </tile>
 <tile id="249">
  <image width="32" height="15" source="001/249.png"/>
 </tile>
 <tile id="250">
  <image width="32" height="15" source="001/250.png"/>
 </tile>
 <tile id="251">
  <image width="32" height="15" source="001/251.png"/>
 </tile>
 <tile id="252">
  <image width="32" height="15" source="001/252.png"/>
 </tile>
 <tile id="253">
  <image width="32" height="15" source="001/253.png"/>
 </tile>
 <tile id="254">
  <image width="32" height="15" source="001/254.png"/>
 </tile>
 <tile id="255">
  <image width="32" height="15" source="001/255.png"/>
 </tile>
 <tile id="256">
  <image width="32" height="15" source="001/256.png"/>
 </tile>
 <tile id="257">
  <image width="32" height="15" source="001/257.png"/>
 </tile>
 <tile id="258">
  <image width="32" height="15" source="001/258.png"/>
 </tile>
 <tile id="259">
  <image width="32" height="15" source="001/259.png"/>
 </tile>
 <tile id="260">
  <image width="32" height="15" source="001/260.png"/>
 </tile>
 <tile id="261">
  <image width="32" height="15" source="001/261.png"/>
 </tile>
 <tile id="262">
  <image width="32" height="15" source="001/262.png"/>
 </tile>
 <tile id="263">
  <image width="32" height="15" source="001/263.png"/>
 </tile>
 <tile id="264">
  <image width="32" height="15" source="001/264.png"/>
 </tile>
 <tile id="265">
  <image width="32" height="15" source="001/265.png"/>
 </tile>
 <tile id="266">
  <image width="32" height="15" source="001/266.png"/>
 </tile>
 <tile id="267">
  <image width="32" height="15" source="001/267.png"/>
 </tile>
 <tile id="268">
  <image width="32" height="15" source="001/268.png"/>
 </tile>
 <tile id="269">
  <image width="32" height="15" source="001/269.png"/>
 </tile>
 <tile id="270">
  <image width="32" height="15" source="001/270.png"/>
 </tile>
 <tile id="271">
  <image width="32" height="15" source="001/271.png"/>
 </tile>
 <tile id="272">
  <image width="32" height="15" source="001/272.png"/>
 </tile>
 <tile id="273">
  <image width="32" height="15" source="001/273.png"/>
 </tile>
 <tile id="274">
  <image width="32" height="15" source="001/274.png"/>
 </tile>
 <tile id="275">
  <image width="32" height="15" source="001/275.png"/>
 </tile>
 <tile id="276">
  <image width="32" height="15" source="001/276.png"/>
 </tile>
 <tile id="277">
  <image width="32" height="15" source="001/277.png"/>
 </tile>
 <tile id="278">
  <image width="32" height="15" source="001/278.png"/>
 </tile>
 <tile id="279">
  <image width="32" height="15" source="001/279.png"/>
 </tile>
 <tile id="280">
  <image width="32" height="15" source="001/280.png"/>
 </tile>
 <tile id="281">
  <image width="32" height="15" source="001/281.png"/>
 </tile>
 <tile id="282">
  <image width="32" height="15" source="001/282.png"/>
 </tile>
 <tile id="283">
  <image width="32" height="15" source="001/283.png"/>
 </tile>
 <tile id="284">
  <image width="32" height="15" source="001/284.png"/>
 </tile>
 <tile id="285">
  <image width="32" height="15" source="001/285.png"/>
 </tile>
 <tile id="286">
  <image width="32" height="15" source="001/286.png"/>
 </tile>
 <tile id="287">
  <image width="32" height="15" source="001/287.png"/>
 </tile>
 <tile id="288">
  <image width="32" height="15" source="001/288.png"/>
 </tile>
 <tile id="289">
  <image width="32" height="15" source="001/289.png"/>
 </tile>
 <tile id="290">
  <image width="32" height="15" source="001/290.png"/>
 </tile>
 <tile id="291">
  <image width="32" height="15" source="001/291.png"/>
 </tile>
 <tile id="292">
  <image width="32" height="15" source="001/292.png"/>
 </tile>
 <tile id="293">
  <image width="32" height="15" source="001/293.png"/>
 </tile>
 <tile id="294">
  <image width="32" height="15" source="001/294.png"/>
 </tile>
 <tile id="295">
  <image width="32" height="15" source="001/295.png"/>
 </tile>
 <tile id="296">
  <image width="32" height="15" source="001/296.png"/>
 </tile>
 <tile id="297">
  <image width="32" height="15" source="001/297.png"/>
 </tile>
 <tile id="298">
  <image width="32" height="15" source="001/298.png"/>
 </tile>
 <tile id="299">
  <image width="32" height="15" source="001/299.png"/>
 </tile>
 <tile id="300">
  <image width="32" height="15" source="001/300.png"/>
 </tile>
 <tile id="301">
  <image width="32" height="15" source="001/301.png"/>
 </tile>
 <tile id="302">
  <image width="32" height="15" source="001/302.png"/>
 </tile>
 <tile id="303">
  <image width="32" height="15" source="001/303.png"/>
 </tile>
 <tile id="304">
  <image width="32" height="15" source="001/304.png"/>
 </tile>
 <tile id="305">
  <image width="32" height="15" source="001/305.png"/>
 </tile>
 <tile id="306">
  <image width="32" height="15" source="001/306.png"/>
 </tile>
 <tile id="307">
  <image width="32" height="15" source="001/307.png"/>
 </tile>
 <tile id="308">
  <image width="32" height="15" source="001/308.png"/>
 </tile>
 <tile id="309">
  <image width="32" height="15" source="001/309.png"/>
 </tile>
 <tile id="310">
  <image width="32" height="15" source="001/310.png"/>
 </tile>
 <tile id="311">
  <image width="32" height="15" source="001/311.png"/>
 </tile>
 <tile id="312">
  <image width="32" height="15" source="001/312.png"/>
 </tile>
 <tile id="313">
  <image width="32" height="15" source="001/313.png"/>
 </tile>
 <tile id="314">
  <image width="32" height="15" source="001/314.png"/>
 </tile>
 <tile id="315">
  <image width="32" height="15" source="001/315.png"/>
 </tile>
 <tile id="316">
  <image width="32" height="15" source="001/316.png"/>
 </tile>
 <tile id="317">
  <image width="32" height="15" source="001/317.png"/>
 </tile>
 <tile id="318">
  <image width="32" height="15" source="001/318.png"/>
 </tile>
 <tile id="319">
  <image width="32" height="15" source="001/319.png"/>
 </tile>
 <tile id="320">
  <image width="32" height="15" source="001/320.png"/>
 </tile>
 <tile id="321">
  <image width="32" height="15" source="001/321.png"/>
 </tile>
 <tile id="322">
  <image width="32" height="15" source="001/322.png"/>
 </tile>
 <tile id="323">
  <image width="32" height="15" source="001/323.png"/>
 </tile>
 <tile id="324">
  <image width="32" height="15" source="001/324.png"/>
 </tile>
 <tile id="325">
  <image width="32" height="15" source="001/325.png"/>
 </tile>
 <tile id="326">
  <image width="32" height="15" source="001/326.png"/>
 </tile>
 <tile id="327">
  <image width="32" height="15" source="001/327.png"/>
 </tile>
 <tile id="328">
  <image width="32" height="15" source="001/328.png"/>
 </tile>
 <tile id="329">
  <image width="32" height="15" source="001/329.png"/>
 </tile>
 <tile id="330">
  <image width="32" height="15" source="001/330.png"/>
 </tile>
 <tile id="331">
  <image width="32" height="15" source="001/331.png"/>
 </tile>
 <tile id="332">
  <image width="32" height="15" source="001/332.png"/>
 </tile>
 <tile id="333">
  <image width="32" height="15" source="001/333.png"/>
 </tile>
 <tile id="334">
  <image width="32" height="15" source="001/334.png"/>
 </tile>
 <tile id="335">
  <image width="32" height="15" source="001/335.png"/>
 </tile>
 <tile id="336">
  <image width="32" height="15" source="001/336.png"/>
 </tile>
 <tile id="337">
  <image width="32" height="15" source="001/337.png"/>
 </tile>
 <tile id="338">
  <image width="32" height="15" source="001/338.png"/>
 </tile>
 <tile id="339">
  <image width="32" height="15" source="001/339.png"/>
 </tile>
 <tile id="340">
  <image width="32" height="15" source="001/340.png"/>
 </tile>
 <tile id="341">
  <image width="32" height="15" source="001/341.png"/>
 </tile>
 <tile id="342">
  <image width="32" height="15" source="001/342.png"/>
 </tile>
 <tile id="343">
  <image width="32" height="15" source="001/343.png"/>
 </tile>
 <tile id="344">
  <image width="32" height="15" source="001/344.png"/>
 </tile>
 <tile id="345">
  <image width="32" height="15" source="001/345.png"/>
 </tile>
 <tile id="346">
  <image width="32" height="15" source="001/346.png"/>
 </tile>
 <tile id="347">
  <image width="32" height="15" source="001/347.png"/>
 </tile>
 <tile id="348">
  <image width="32" height="15" source="001/348.png"/>
 </tile>
 <tile id="349">
  <image width="32" height="15" source="001/349.png"/>
 </tile>
 <tile id="350">
  <image width="32" height="15" source="001/350.png"/>
 </tile>
 <tile id="351">
  <image width="32" height="15" source="001/351.png"/>
 </tile>
 <tile id="352">
  <image width="32" height="15" source="001/352.png"/>
 </tile>
 <tile id="353">
  <image width="32" height="15" source="001/353.png"/>
 </tile>
 <tile id="354">
  <image width="32" height="15" source="001/354.png"/>
 </tile>
 <tile id="355">
  <image width="32" height="15" source="001/355.png"/>
 </tile>
 <tile id="356">
  <image width="32" height="15" source="001/356.png"/>
 </tile>
 <tile id="357">
  <image width="32" height="15" source="001/357.png"/>
 </tile>
 <tile id="358">
  <image width="32" height="15" source="001/358.png"/>
 </tile>
 <tile id="359">
  <image width="32" height="15" source="001/359.png"/>
 </tile>
 <tile id="360">
  <image width="32" height="15" source="001/360.png"/>
 </tile>
 <tile id="361">
  <image width="32" height="15" source="001/361.png"/>
 </tile>
 <tile id="362">
  <image width="32" height="15" source="001/362.png"/>
 </tile>
 <tile id="363">
  <image width="32" height="15" source="001/363.png"/>
 </tile>
 <tile id="364">
  <image width="32" height="15" source="001/364.png"/>
 </tile>
 <tile id="365">
  <image width="32" height="15" source="001/365.png"/>
 </tile>
 <tile id="366">
  <image width="32" height="15" source="001/366.png"/>
 </tile>
 <tile id="367">
  <image width="32" height="15" source="001/367.png"/>
 </tile>
 <tile id="368">
  <image width="32" height="15" source="001/368.png"/>
 </tile>
 <tile id="369">
  <image width="32" height="15" source="001/369.png"/>
 </tile>
 <tile id="370">
  <image width="32" height="15" source="001/370.png"/>
 </tile>
 <tile id="371">
  <image width="32" height="15" source="001/371.png"/>
 </tile>
 <tile id="372">
  <image width="32" height="15" source="001/372.png"/>
 </tile>
 <tile id="373">
  <image width="32" height="15" source="001/373.png"/>
 </tile>
 <tile id="374">
  <image width="32" height="15" source="001/374.png"/>
 </tile>
 <tile id="375">
  <image width="32" height="15" source="001/375.png"/>
 </tile>
 <tile id="376">
  <image width="32" height="15" source="001/376.png"/>
 </tile>
 <tile id="377">
  <image width="32" height="15" source="001/377.png"/>
 </tile>
 <tile id="378">
  <image width="32" height="15" source="001/378.png"/>
 </tile>
 <tile id="379">
  <image width="32" height="15" source="001/379.png"/>
 </tile>
 <tile id="380">
  <image width="32" height="15" source="001/380.png"/>
 </tile>
 <tile id="381">
  <image width="32" height="15" source="001/381.png"/>
 </tile>
 <tile id="382">
  <image width="32" height="15" source="001/382.png"/>
 </tile>
 <tile id="383">
  <image width="32" height="15" source="001/383.png"/>
 </tile>
 <tile id="384">
  <image width="32" height="15" source="001/384.png"/>
 </tile>
 <tile id="385">
  <image width="32" height="15" source="001/385.png"/>
 </tile>
 <tile id="386">
  <image width="32" height="15" source="001/386.png"/>
 </tile>
 <tile id="387">
  <image width="32" height="15" source="001/387.png"/>
 </tile>
 <tile id="388">
  <image width="32" height="15" source="001/388.png"/>
 </tile>
 <tile id="389">
  <image width="32" height="15" source="001/389.png"/>
 </tile>
 <tile id="390">
  <image width="32" height="15" source="001/390.png"/>
 </tile>
 <tile id="391">
  <image width="32" height="15" source="001/391.png"/>
 </tile>
 <tile id="392">
  <image width="32" height="15" source="001/392.png"/>
 </tile>
 <tile id="393">
  <image width="32" height="15" source="001/393.png"/>
 </tile>
 <tile id="394">
  <image width="32" height="15" source="001/394.png"/>
 </tile>
 <tile id="395">
  <image width="32" height="15" source="001/395.png"/>
 </tile>
 <tile id="396">
  <image width="32" height="15" source="001/396.png"/>
 </tile>
 <tile id="397">
  <image width="32" height="15" source="001/397.png"/>
 </tile>
 <tile id="398">
  <image width="32" height="15" source="001/398.png"/>
 </tile>
 <tile id="399">
  <image width="32" height="15" source="001/399.png"/>
 </tile>
 <tile id="400">
  <image width="32" height="15" source="001/400.png"/>
 </tile>
 <tile id="401">
  <image width="32" height="15" source="001/401.png"/>
 </tile>
 <tile id="402">
  <image width="32" height="15" source="001/402.png"/>
 </tile>
 <tile id="403">
  <image width="32" height="15" source="001/403.png"/>
 </tile>
 <tile id="404">
  <image width="32" height="15" source="001/404.png"/>
 </tile>
 <tile id="405">
  <image width="32" height="15" source="001/405.png"/>
 </tile>
 <tile id="406">
  <image width="32" height="15" source="001/406.png"/>
 </tile>
 <tile id="407">
  <image width="32" height="15" source="001/407.png"/>
 </tile>
 <tile id="408">
  <image width="32" height="15" source="001/408.png"/>
 </tile>
 <tile id="409">
  <image width="32" height="15" source="001/409.png"/>
 </tile>
 <tile id="410">
  <image width="32" height="15" source="001/410.png"/>
 </tile>
 <tile id="411">
  <image width="32" height="15" source="001/411.png"/>
 </tile>
 <tile id="412">
  <image width="32" height="15" source="001/412.png"/>
 </tile>
 <tile id="413">
  <image width="32" height="15" source="001/413.png"/>
 </tile>
 <tile id="414">
  <image width="32" height="15" source="001/414.png"/>
 </tile>
 <tile id="415">
  <image width="32" height="15" source="001/415.png"/>
 </tile>
 <tile id="416">
  <image width="32" height="15" source="001/416.png"/>
 </tile>
 <tile id="417">
  <image width="32" height="15" source="001/417.png"/>
 </tile>
 <tile id="418">
  <image width="32" height="15" source="001/418.png"/>
 </tile>
 <tile id="419">
  <image width="32" height="15" source="001/419.png"/>
 </tile>
 <tile id="420">
  <image width="32" height="15" source="001/420.png"/>
 </tile>
 <tile id="421">
  <image width="32" height="15" source="001/421.png"/>
 </tile>
 <tile id="422">
  <image width="32" height="15" source="001/422.png"/>
 </tile>
 <tile id="423">
  <image width="32" height="15" source="001/423.png"/>
 </tile>
 <tile id="424">
  <image width="32" height="15" source="001/424.png"/>
 </tile>
 <tile id="425">
  <image width="32" height="15" source="001/425.png"/>
 </tile>
 <tile id="426">
  <image width="32" height="15" source="001/426.png"/>
 </tile>
 <tile id="427">
  <image width="32" height="15" source="001/427.png"/>
 </tile>
 <tile id="428">
  <image width="32" height="15" source="001/428.png"/>
 </tile>
 <tile id="429">
  <image width="32" height="15" source="001/429.png"/>
 </tile>
 <tile id="430">
  <image width="32" height="15" source="001/430.png"/>
 </tile>
 <tile id="431">
  <image width="32" height="15" source="001/431.png"/>
 </tile>
 <tile id="432">
  <image width="32" height="15" source="001/432.png"/>
 </tile>
 <tile id="433">
  <image width="32" height="15" source="001/433.png"/>
 </tile>
 <tile id="434">
  <image width="32" height="15" source="001/434.png"/>
 </tile>
 <tile id="435">
  <image width="32" height="15" source="001/435.png"/>
 </tile>
 <tile id="436">
  <image width="32" height="15" source="001/436.png"/>
 </tile>
 <tile id="437">
  <image width="32" height="15" source="001/437.png"/>
 </tile>
 <tile id="438">
  <image width="32" height="15" source="001/438.png"/>
 </tile>
 <tile id="439">
  <image width="32" height="15" source="001/439.png"/>
 </tile>
 <tile id="440">
  <image width="32" height="15" source="001/440.png"/>
 </tile>
 <tile id="441">
  <image width="32" height="15" source="001/441.png"/>
 </tile>
 <tile id="442">
  <image width="32" height="15" source="001/442.png"/>
 </tile>
 <tile id="443">
  <image width="32" height="15" source="001/443.png"/>
 </tile>
 <tile id="444">
  <image width="32" height="15" source="001/444.png"/>
 </tile>
 <tile id="445">
  <image width="32" height="15" source="001/445.png"/>
 </tile>
 <tile id="446">
  <image width="32" height="15" source="001/446.png"/>
 </tile>
 <tile id="447">
  <image width="32" height="15" source="001/447.png"/>
 </tile>
 <tile id="448">
  <image width="32" height="15" source="001/448.png"/>
 </tile>
 <tile id="449">
  <image width="32" height="15" source="001/449.png"/>
 </tile>
 <tile id="450">
  <image width="32" height="15" source="001/450.png"/>
 </tile>
 <tile id="451">
  <image width="32" height="15" source="001/451.png"/>
 </tile>
 <tile id="452">
  <image width="32" height="15" source="001/452.png"/>
 </tile>
 <tile id="453">
  <image width="32" height="15" source="001/453.png"/>
 </tile>
 <tile id="454">
  <image width="32" height="15" source="001/454.png"/>
 </tile>
 <tile id="455">
  <image width="32" height="15" source="001/455.png"/>
 </tile>
 <tile id="456">
  <image width="32" height="15" source="001/456.png"/>
 </tile>
 <tile id="457">
  <image width="32" height="15" source="001/457.png"/>
 </tile>
 <tile id="458">
  <image width="32" height="15" source="001/458.png"/>
 </tile>
 <tile id="459">
  <image width="32" height="15" source="001/459.png"/>
 </tile>
 <tile id="460">
  <image width="32" height="15" source="001/460.png"/>
 </tile>
 <tile id="461">
  <image width="32" height="15" source="001/461.png"/>
 </tile>
 <tile id="462">
  <image width="32" height="15" source="001/462.png"/>
 </tile>
 <tile id="463">
  <image width="32" height="15" source="001/463.png"/>
 </tile>
</tileset>
